// The options dialog: the settings fields into its controls and, on OK, back.
#include "dialogs/OptionsDialog.h"

#include "art/Artwork.h"
#include "common.h"
#include "devices/MixerDevices.h"
#include "dialogs/MessageBoxes.h"
#include "kestmixer/Kestmixer.h"
#include "record/RecordTypes.h"
#include "settings/AutoStart.h"
#include "ui_OptionsDialog.h"
#include "window/Zorvane.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSignalBlocker>
#include <cstdint>

TfmSet* fmSet = nullptr;

namespace {

constexpr std::int32_t SampleRates[] = {8000, 11025, 22050, 44100};
// The layer III bit rates: MPEG-1 at 44100 Hz, MPEG-2 at the lower rates.
constexpr std::int32_t Mpeg1BitRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::int32_t Mpeg2BitRates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

struct CheckField {
    QCheckBox* Ui::TfmSet::*Box;
    bool& (*Field)(TZorvane&);
};

// In the order in which the dialog shows them: skip silence before automatic restart, so that settings
// with both on show automatic restart alone.
constexpr CheckField CheckFields[] = {
    {&Ui::TfmSet::cbEnableAutoPause, [](TZorvane& z) -> bool& { return z.FAutoPause; }},
    {&Ui::TfmSet::cbEnableAutoName, [](TZorvane& z) -> bool& { return z.FAutoName; }},
    {&Ui::TfmSet::cbYear, [](TZorvane& z) -> bool& { return z.FNameParts[0]; }},
    {&Ui::TfmSet::cbMonth, [](TZorvane& z) -> bool& { return z.FNameParts[1]; }},
    {&Ui::TfmSet::cbDay, [](TZorvane& z) -> bool& { return z.FNameParts[2]; }},
    {&Ui::TfmSet::cbHour, [](TZorvane& z) -> bool& { return z.FNameParts[3]; }},
    {&Ui::TfmSet::cbMinute, [](TZorvane& z) -> bool& { return z.FNameParts[4]; }},
    {&Ui::TfmSet::cbSecond, [](TZorvane& z) -> bool& { return z.FNameParts[5]; }},
    {&Ui::TfmSet::cbAutoStop, [](TZorvane& z) -> bool& { return z.FAutoStop; }},
    {&Ui::TfmSet::cbAutoRestart, [](TZorvane& z) -> bool& { return z.FAutoRestart; }},
    {&Ui::TfmSet::cbStartAfterAutoStop, [](TZorvane& z) -> bool& { return z.FRestartAfterStop; }},
    {&Ui::TfmSet::cbUseSystemMixer, [](TZorvane& z) -> bool& { return z.FUseSystemMixer; }},
    {&Ui::TfmSet::cbOpenTagEditAuto, [](TZorvane& z) -> bool& { return z.FOpenTagEditAuto; }},
    {&Ui::TfmSet::cbHideToTrayIcon, [](TZorvane& z) -> bool& { return z.FHideToTrayAfterMin; }},
    {&Ui::TfmSet::cbLogRealTime, [](TZorvane& z) -> bool& { return z.FLogRealTime; }},
    {&Ui::TfmSet::cbAutoStart, [](TZorvane& z) -> bool& { return z.FAutoStart; }},
};

struct SpinField {
    QSpinBox* Ui::TfmSet::*Edit;
    std::int32_t& (*Field)(TZorvane&);
};

constexpr SpinField SpinFields[] = {
    {&Ui::TfmSet::edBufferNum, [](TZorvane& z) -> std::int32_t& { return z.FBufferNumber; }},
    {&Ui::TfmSet::edBufferSize, [](TZorvane& z) -> std::int32_t& { return z.FBufferSize; }},
    {&Ui::TfmSet::seLowerLevel, [](TZorvane& z) -> std::int32_t& { return z.FAutoPauseLower; }},
    {&Ui::TfmSet::seLouderLevel, [](TZorvane& z) -> std::int32_t& { return z.FAutoPauseLouder; }},
    {&Ui::TfmSet::seLowerTime, [](TZorvane& z) -> std::int32_t& { return z.FAutoPauseTime; }},
    {&Ui::TfmSet::seHour, [](TZorvane& z) -> std::int32_t& { return z.FStopTime[0]; }},
    {&Ui::TfmSet::seMinute, [](TZorvane& z) -> std::int32_t& { return z.FStopTime[1]; }},
    {&Ui::TfmSet::seSecond, [](TZorvane& z) -> std::int32_t& { return z.FStopTime[2]; }},
    {&Ui::TfmSet::seLowerLevel2, [](TZorvane& z) -> std::int32_t& { return z.FRestartLower; }},
    {&Ui::TfmSet::seLowerTime2, [](TZorvane& z) -> std::int32_t& { return z.FRestartTime; }},
};

template <std::size_t N> void Fill(QComboBox* List, const std::int32_t (&Values)[N]) {
    List->clear();
    for (const std::int32_t value : Values) {
        List->addItem(QString::number(value));
    }
}

// The item whose text is Value in decimal; none when the list lacks it.
void SelectValue(QComboBox* List, std::int32_t Value) {
    List->setCurrentIndex(List->findText(QString::number(Value)));
}

// The selected item's number; Kept when nothing is selected.
std::int32_t SelectedValue(const QComboBox* List, std::int32_t Kept) {
    return List->currentIndex() < 0 ? Kept : List->currentText().toInt();
}

} // namespace

TfmSet::TfmSet(TZorvane& Owner) : QDialog(&Owner), ui(std::make_unique<Ui::TfmSet>()), FOwner(Owner) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font = Artwork::ArialFont(8);
    font.setPixelSize(10); // the longest captions fit their places in Arial's stand-ins too
    setFont(font);
    SetupHandlers();
    FormCreate(this);
}

TfmSet::~TfmSet() = default;

void TfmSet::SetupHandlers() {
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(ui->btnOK); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(ui->btnBrowse); });
    // A check box's handler runs whenever its state changes, also when the program sets it.
    connect(ui->cbAutoRestart, &QCheckBox::toggled, this, [this] { cbAutoRestartClick(ui->cbAutoRestart); });
    connect(ui->cbEnableAutoPause, &QCheckBox::toggled, this,
            [this] { cbEnableAutoPauseClick(ui->cbEnableAutoPause); });
    // The lists' handlers run for the user's choices only: the program fills and selects with them blocked.
    connect(ui->cbSampleRate, &QComboBox::currentIndexChanged, this,
            [this] { cbSampleRateChange(ui->cbSampleRate); });
    connect(ui->cbDeviceId, &QComboBox::currentIndexChanged, this,
            [this] { cbDeviceIdChange(ui->cbDeviceId); });
}

void TfmSet::FormCreate(QObject*) {
    const QSignalBlocker blockRates(ui->cbSampleRate);
    const QSignalBlocker blockDevices(ui->cbDeviceId);
    ui->cbRecord->clear();
    for (std::int32_t type = RECORD_TYPE_WAV; type <= RECORD_TYPE_WMA; ++type) {
        ui->cbRecord->addItem(QString::fromLatin1(FileTypeNames[static_cast<std::size_t>(type)]));
    }
    ui->cbDeviceId->clear();
    ui->cbDeviceId->addItem(MixerDeviceName(-1));
    const auto devices = static_cast<std::int32_t>(kestmixer::mixerGetNumDevs());
    for (std::int32_t device = 0; device < devices; ++device) {
        ui->cbDeviceId->addItem(MixerDeviceName(device));
    }
    // A device that is gone falls back to the default at once, also for a Cancel; a number below -1 (an
    // edited settings file) shows nothing and stays unless the user picks a device.
    if (FOwner.FDeviceId == -1 || FOwner.FDeviceId >= devices) {
        ui->cbDeviceId->setCurrentIndex(0);
        FOwner.FDeviceId = -1;
    } else {
        ui->cbDeviceId->setCurrentIndex(FOwner.FDeviceId < -1 ? -1 : FOwner.FDeviceId + 1);
    }
    ShowSettings();
}

void TfmSet::ShowSettings() {
    const QSignalBlocker blockRates(ui->cbSampleRate);
    FillSampleRates();
    SelectValue(ui->cbSampleRate, FOwner.FSampleRate);
    cbSampleRateChange(ui->cbSampleRate);
    SelectValue(ui->cbMP3Rate, FOwner.FBitRate);

    ui->rbMono->setChecked(FOwner.FChannels == 1);
    ui->rbStereo->setChecked(FOwner.FChannels == 2);
    // A record type outside the list (an edited settings file) shows nothing and stays unless picked.
    ui->cbRecord->setCurrentIndex(
        FOwner.FRecordType >= 0 && FOwner.FRecordType < ui->cbRecord->count() ? FOwner.FRecordType : -1);
    for (const SpinField& spin : SpinFields) {
        // A bounded edit pulls a value outside its range in (150 for a 0-100 level shows as 100).
        ((*ui).*(spin.Edit))->setValue(spin.Field(FOwner));
    }
    ui->edAutoNamePath->setText(FOwner.FAutoNamePath);
    for (const CheckField& check : CheckFields) {
        ((*ui).*(check.Box))->setChecked(check.Field(FOwner));
    }
}

void TfmSet::FillSampleRates() {
    Fill(ui->cbSampleRate, SampleRates);
    ui->cbSampleRate->setCurrentIndex(0);
    ui->cbMP3Rate->clear();
}

void TfmSet::cbSampleRateChange(QObject*) {
    if (ui->cbSampleRate->currentText() == QStringLiteral("44100")) {
        Fill(ui->cbMP3Rate, Mpeg1BitRates);
    } else {
        Fill(ui->cbMP3Rate, Mpeg2BitRates);
    }
    ui->cbMP3Rate->setCurrentIndex(0);
}

// Nothing of a control can fail to convert, so every field is written or, where a control shows no
// choice, kept; the autostart entry follows the stored setting.
void TfmSet::StoreSettings() {
    FOwner.FSampleRate = SelectedValue(ui->cbSampleRate, FOwner.FSampleRate);
    FOwner.FBitRate = SelectedValue(ui->cbMP3Rate, FOwner.FBitRate);
    if (ui->rbMono->isChecked()) {
        FOwner.FChannels = 1;
    } else if (ui->rbStereo->isChecked()) {
        FOwner.FChannels = 2;
    }
    if (ui->cbRecord->currentIndex() >= 0) {
        FOwner.FRecordType = ui->cbRecord->currentIndex();
    }
    for (const SpinField& spin : SpinFields) {
        spin.Field(FOwner) = ((*ui).*(spin.Edit))->value();
    }
    FOwner.FAutoNamePath = ui->edAutoNamePath->text();
    if (ui->cbDeviceId->currentIndex() >= 0) {
        FOwner.FDeviceId = ui->cbDeviceId->currentIndex() - 1;
    }
    for (const CheckField& check : CheckFields) {
        check.Field(FOwner) = ((*ui).*(check.Box))->isChecked();
    }
    SetAutoStart(FOwner.FAutoStart);
}

// A start with the session that silently does not happen would be a failure reported as success: the
// user is told, and the setting stays stored.
void TfmSet::SetAutoStart(bool Enable) {
    const QString fileName = AutoStart::AutoStartFileName();
    const QString failure =
        Enable ? AutoStart::WriteAutoStartEntry(fileName, QCoreApplication::applicationFilePath())
               : AutoStart::RemoveAutoStartEntry(fileName);
    if (!failure.isEmpty()) {
        ShowErrorMessage(failure);
    }
}

void TfmSet::btnOKClick(QObject*) {
    StoreSettings();
    accept();
}

void TfmSet::btnBrowseClick(QObject*) {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Save to"), ui->edAutoNamePath->text());
    if (!folder.isEmpty()) {
        ui->edAutoNamePath->setText(folder);
    }
}

void TfmSet::cbAutoRestartClick(QObject*) {
    if (ui->cbAutoRestart->isChecked()) {
        ui->cbEnableAutoPause->setChecked(false);
    }
}

void TfmSet::cbEnableAutoPauseClick(QObject*) {
    if (ui->cbEnableAutoPause->isChecked()) {
        ui->cbAutoRestart->setChecked(false);
    }
}

void TfmSet::cbDeviceIdChange(QObject*) {
    FOwner.FMixerWnd = nullptr;
}
