// The queue dialog: a row per entry, the editors of the selected entry, new and delete, the target file's
// save dialog, and the switch that turns the whole queue off.
#include "dialogs/Queue.h"

#include "art/Artwork.h"
#include "common.h"
#include "devices/MixerDevices.h"
#include "kestmixer/Kestmixer.h"
#include "queue/QueueSchedule.h"
#include "queue/queue.h"
#include "ui_Queue.h"
#include "window/TargetFile.h"
#include "window/Zorvane.h"

#include <algorithm>

namespace {

enum DateKind { OneDay = 0, EveryWeekDay = 1, EveryDay = 2 };

const QString EveryDayText = QStringLiteral("EveryDay");
constexpr int NoteHeight = 18;

struct SaveSetting {
    const char* Title;
    const char* Filter;
};

constexpr SaveSetting SaveSettings[] = {
    {"Save To WAV", "WAV File(*.wav)|*.wav"},
    {"Save To MP3", "MP3 File(*.mp3)|*.mp3"},
    {"Save To WMA", "WMA File(*.wma)|*.wma"},
};

} // namespace

TfmQueue::TfmQueue(TZorvane& Owner) : QDialog(&Owner), ui(std::make_unique<Ui::TfmQueue>()), FOwner(Owner) {
    ui->setupUi(this);
    QFont font = Artwork::ArialFont(8);
    font.setPixelSize(11);
    setFont(font);
    ui->lvQueue->setColumnWidth(0, 80);
    ui->lvQueue->setColumnWidth(1, 60);
    ui->lvQueue->setColumnWidth(2, 60);
    FormCreate();
    SetupHandlers();
}

TfmQueue::~TfmQueue() = default;

void TfmQueue::SetupHandlers() {
    // Only what a person does: the combo boxes' own refills must not store anything.
    for (QComboBox* box :
         {ui->cbRecordDevice, ui->cbRecordLine, ui->cbRecordType, ui->cbDate, ui->cbxEveryWeekDay}) {
        connect(box, &QComboBox::activated, this, &TfmQueue::ControlChanged);
    }
    for (QSpinBox* edit : {ui->StartHour, ui->StartMinute, ui->StartSecond, ui->LengthHour, ui->LengthMinute,
                           ui->LengthSecond}) {
        connect(edit, &QSpinBox::valueChanged, this, &TfmQueue::ControlChanged);
    }
    connect(ui->Date, &QDateEdit::dateChanged, this, &TfmQueue::ControlChanged);
    connect(ui->edTargetFile, &QLineEdit::textChanged, this, &TfmQueue::ControlChanged);
    connect(ui->edURL, &QLineEdit::textChanged, this, &TfmQueue::ControlChanged);
    connect(ui->cbUseAutoName, &QCheckBox::clicked, this, &TfmQueue::ControlChanged);
    connect(ui->lvQueue, &QTreeWidget::itemSelectionChanged, this, &TfmQueue::lvQueueSelectItem);
    connect(ui->lvQueue, &QTreeWidget::itemChanged, this, &TfmQueue::lvQueueItemChanged);
    connect(ui->cbDisableQueue, &QCheckBox::toggled, this, [](bool Checked) { QueueDisabled = Checked; });
    connect(ui->btnNew, &QPushButton::clicked, this, &TfmQueue::btnNewClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TfmQueue::btnDeleteClick);
    connect(ui->sbSelTargetFile, &QToolButton::clicked, this, &TfmQueue::sbSelTargetFileClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmQueue::FormCreate() {
    ui->cbUseAutoName->setText(ui->cbUseAutoName->text() + QStringLiteral(" (") + FOwner.FAutoNamePath +
                               QLatin1Char(')'));
    ui->cbRecordType->clear();
    for (std::size_t type = 0; type < 3; ++type) {
        ui->cbRecordType->addItem(QString::fromLatin1(FileTypeNames[type]));
    }
    ui->cbRecordDevice->clear();
    ui->cbRecordDevice->addItem(MixerDeviceName(-1));
    const kestmixer::UINT devices = kestmixer::mixerGetNumDevs();
    for (kestmixer::UINT i = 0; i < devices; ++i) {
        ui->cbRecordDevice->addItem(MixerDeviceName(static_cast<std::int32_t>(i)));
    }
    ui->lvQueue->clear();
    for (const auto& entry : QueueList) {
        AddQueueListItem(*entry);
    }
    ui->cbDisableQueue->setChecked(QueueDisabled);
    ui->cbxEveryWeekDay->setCurrentIndex(0);
    ui->Date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    ui->Date->setDate(FOwner.QueueClock().date());
    ShowDateKind(OneDay);
    EnableItemControls(false);
}

void TfmQueue::EnableItemControls(bool Enabled) {
    for (QWidget* editor : std::initializer_list<QWidget*>{
             ui->cbRecordDevice, ui->cbRecordLine, ui->cbRecordType, ui->cbDate, ui->cbxEveryWeekDay,
             ui->Date, ui->StartHour, ui->StartMinute, ui->StartSecond, ui->LengthHour, ui->LengthMinute,
             ui->LengthSecond, ui->edTargetFile, ui->cbUseAutoName, ui->sbSelTargetFile, ui->edURL}) {
        editor->setEnabled(Enabled);
    }
}

std::int32_t TfmQueue::AddQueueListItem(const TQueue& Entry) {
    auto* row = new QTreeWidgetItem(QStringList{Entry.Date, Entry.StartTime, Entry.LengthTime});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Entry.Enable ? Qt::Checked : Qt::Unchecked);
    ui->lvQueue->addTopLevelItem(row);
    return ui->lvQueue->indexOfTopLevelItem(row);
}

void TfmQueue::FillRecordLines() {
    const int device = ui->cbRecordDevice->currentIndex();
    if (device < 0 || static_cast<std::size_t>(device) >= MixerDevices.size()) {
        return;
    }
    const int line = ui->cbRecordLine->currentIndex();
    ui->cbRecordLine->clear();
    ui->cbRecordLine->addItems(MixerDevices[static_cast<std::size_t>(device)]->Lines);
    ui->cbRecordLine->setCurrentIndex(line < ui->cbRecordLine->count() ? line : -1);
}

int TfmQueue::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = ui->lvQueue->selectedItems();
    const int index = selected.isEmpty() ? -1 : ui->lvQueue->indexOfTopLevelItem(selected.front());
    return index >= 0 && static_cast<std::size_t>(index) < QueueList.size() ? index : -1;
}

void TfmQueue::ShowDateKind(int Kind) {
    ui->cbxEveryWeekDay->setVisible(Kind == EveryWeekDay);
    ui->Date->setVisible(Kind == OneDay);
}

// An entry whose texts do not parse here shows today and 00:00:00, with the note under the editors.
void TfmQueue::ShowTimes(const TQueue& Entry, bool& Readable) {
    const std::pair<const QString*, std::array<QSpinBox*, 3>> times[] = {
        {&Entry.StartTime, {ui->StartHour, ui->StartMinute, ui->StartSecond}},
        {&Entry.LengthTime, {ui->LengthHour, ui->LengthMinute, ui->LengthSecond}},
    };
    for (const auto& [text, edits] : times) {
        std::uint16_t parts[3] = {};
        Readable = DecodeTimeString(*text, parts[0], parts[1], parts[2]) && Readable;
        for (std::size_t i = 0; i < 3; ++i) {
            edits[i]->setValue(parts[i]);
        }
    }
}

void TfmQueue::ShowNote(bool Shown) {
    ui->lbNote->setText(Shown
                            ? QStringLiteral("The date or a time of this entry cannot be read in the current "
                                             "formats: today and 00:00:00 are shown.")
                            : QString());
    ui->lbNote->setVisible(Shown);
    const QSize size(width(), ui->lbNote->y() + (Shown ? NoteHeight : 0));
    setMinimumSize(size);
    setMaximumSize(size);
}

void TfmQueue::ShowQueueItem() {
    EnableItemControls(false);
    const int index = SelectedIndex();
    ShowNote(false);
    if (index < 0) {
        return;
    }
    FLoading = true;
    const TQueue& entry = *QueueList[static_cast<std::size_t>(index)];
    const bool known = QueueDeviceKnown(entry.Device);
    ui->cbRecordDevice->setCurrentIndex(known ? entry.Device : 0);
    FillRecordLines();
    ui->cbRecordLine->setCurrentIndex(known ? entry.Line : -1);
    ui->cbRecordType->setCurrentIndex(entry.RecordType);
    bool readable = true;
    const auto weekDay = std::find(WeekDayNames.begin(), WeekDayNames.end(), entry.Date);
    if (entry.Date == EveryDayText) {
        ui->cbDate->setCurrentIndex(EveryDay);
    } else if (weekDay != WeekDayNames.end()) {
        ui->cbDate->setCurrentIndex(EveryWeekDay);
        ui->cbxEveryWeekDay->setCurrentIndex(static_cast<int>(weekDay - WeekDayNames.begin()));
    } else {
        ui->cbDate->setCurrentIndex(OneDay);
        const std::optional<QDate> day = ParseShortDate(entry.Date);
        readable = day.has_value();
        ui->Date->setDate(day.value_or(FOwner.QueueClock().date()));
    }
    ShowDateKind(ui->cbDate->currentIndex());
    ShowTimes(entry, readable);
    ui->edTargetFile->setText(entry.TargetFile);
    ui->cbUseAutoName->setChecked(entry.AutoName);
    ui->edURL->setText(entry.URL);
    ui->lvQueue->topLevelItem(index)->setCheckState(0, entry.Enable ? Qt::Checked : Qt::Unchecked);
    ShowNote(!readable);
    FLoading = false;
    EnableItemControls(true);
    if (entry.AutoName) {
        ui->edTargetFile->setEnabled(false);
        ui->sbSelTargetFile->setEnabled(false);
    }
}

void TfmQueue::StoreQueueItem() {
    const int index = SelectedIndex();
    if (FLoading || index < 0) {
        return;
    }
    TQueue& entry = *QueueList[static_cast<std::size_t>(index)];
    QTreeWidgetItem* row = ui->lvQueue->topLevelItem(index);
    entry.Device = ui->cbRecordDevice->currentIndex();
    FillRecordLines();
    entry.Line = ui->cbRecordLine->currentIndex();
    entry.RecordType = ui->cbRecordType->currentIndex();
    const int kind = ui->cbDate->currentIndex();
    entry.Date = kind == OneDay         ? ShortDateText(ui->Date->date())
                 : kind == EveryWeekDay ? ui->cbxEveryWeekDay->currentText()
                                        : EveryDayText;
    ShowDateKind(kind == OneDay || kind == EveryWeekDay ? kind : EveryDay);
    row->setText(0, entry.Date);
    entry.StartTime =
        LongTimeText(QTime(ui->StartHour->value(), ui->StartMinute->value(), ui->StartSecond->value()));
    row->setText(1, entry.StartTime);
    entry.LengthTime =
        LongTimeText(QTime(ui->LengthHour->value(), ui->LengthMinute->value(), ui->LengthSecond->value()));
    row->setText(2, entry.LengthTime);
    entry.TargetFile = ui->edTargetFile->text();
    entry.AutoName = ui->cbUseAutoName->isChecked();
    entry.URL = ui->edURL->text();
    entry.Enable = row->checkState(0) == Qt::Checked;
}

void TfmQueue::btnNewClick() {
    auto entry = std::make_unique<TQueue>();
    entry->Date = ShortDateText(FOwner.QueueClock().date());
    entry->StartTime = LongTimeText(QTime(9, 0));
    entry->LengthTime = LongTimeText(QTime(0, 3));
    entry->RecordType = 2;
    entry->Enable = true;
    entry->AutoName = true;
    // A device removed since start-up gives way to the system default, with no line.
    entry->Device = FOwner.FDeviceId + 1;
    entry->Line = -1;
    if (QueueDeviceKnown(entry->Device)) {
        entry->Line = MixerDevices[static_cast<std::size_t>(entry->Device)]->CurrentLine;
    } else {
        entry->Device = 0;
    }
    const std::int32_t row = AddQueueListItem(*entry);
    QueueList.push_back(std::move(entry));
    ui->lvQueue->setCurrentItem(ui->lvQueue->topLevelItem(row));
    ShowQueueItem();
}

void TfmQueue::btnDeleteClick() {
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    QueueList.erase(QueueList.begin() + index);
    delete ui->lvQueue->takeTopLevelItem(index);
}

void TfmQueue::sbSelTargetFileClick() {
    const int type = ui->cbRecordType->currentIndex();
    const bool typed = type >= 0 && type < static_cast<int>(std::size(SaveSettings));
    if (typed) {
        SaveDialog1.Title = QString::fromLatin1(SaveSettings[type].Title);
        SaveDialog1.Filter = QString::fromLatin1(SaveSettings[type].Filter);
    }
    if (!SaveDialog1.Execute(this)) {
        return;
    }
    QString name = SaveDialog1.FileName;
    if (UpperExtension(name).isEmpty() && typed) {
        name += RecordTypeExtension(type);
    }
    ui->edTargetFile->setText(name);
}

void TfmQueue::lvQueueSelectItem() {
    ShowQueueItem();
}

void TfmQueue::ControlChanged() {
    StoreQueueItem();
}

// A row's check box is the entry's Enable, selected or not.
void TfmQueue::lvQueueItemChanged(QTreeWidgetItem* Item, int Column) {
    const int index = ui->lvQueue->indexOfTopLevelItem(Item);
    if (Column == 0 && index >= 0 && static_cast<std::size_t>(index) < QueueList.size()) {
        QueueList[static_cast<std::size_t>(index)]->Enable = Item->checkState(0) == Qt::Checked;
    }
}
