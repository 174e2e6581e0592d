// Target file selection: the Rec button's road to a settled file, the save dialog, the record-type check,
// the file-exists question and the automatic name.
#include "window/TargetFile.h"

#include "dialogs/FileExists.h"
#include "engine/EngineBridge.h"
#include "engine/RecordIO.h"
#include "ui_FileExists.h"
#include "ui_Zorvane.h"
#include "win/MessageBox.h"
#include "window/Zorvane.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct DialogSetting {
    const char* Title;
    const char* Filter;
};

// Title and filter of the save dialog per record type.
constexpr DialogSetting SaveDialogSettings[] = {
    {"Choose a file for recording", "Wav(*.wav)|*.wav"},
    {"Choose a file for recording", "Mp3(*.mp3)|*.mp3"},
    {"Choose a file for recording", "Wma(*.wma)|*.wma"},
};

bool IsRecordType(std::int32_t RecordType) {
    return RecordType >= RECORD_TYPE_WAV && RecordType <= RECORD_TYPE_WMA;
}

// Whether an existing file can be written, without changing it: the writer cuts it once the start has
// succeeded, so a failed start leaves the user's file as it was.
bool CanRewrite(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace

QString UpperExtension(const QString& Name) {
    const QString fileName = Name.mid(Name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

QString RecordTypeExtension(std::int32_t RecordType) {
    static const QString extensions[] = {QStringLiteral(".wav"), QStringLiteral(".mp3"),
                                         QStringLiteral(".wma")};
    return IsRecordType(RecordType) ? extensions[RecordType] : QString();
}

bool RecordTypeAccepts(std::int32_t RecordType, const QString& Name) {
    const QString extension = UpperExtension(Name);
    for (std::int32_t type = RECORD_TYPE_WAV; type <= RECORD_TYPE_WMA; ++type) {
        if (type != RecordType && extension == RecordTypeExtension(type).toUpper()) {
            return false;
        }
    }
    return true;
}

QString AutoNameFor(const QDateTime& Moment, const std::array<bool, 6>& Parts, const QString& Folder,
                    std::int32_t RecordType) {
    const QDate date = Moment.date();
    const QTime time = Moment.time();
    QString name;
    if (Parts[0]) {
        name += QString::number(date.year());
    }
    const std::int32_t dateParts[] = {date.month(), date.day()};
    for (std::size_t i = 0; i < 2; ++i) {
        if (Parts[i + 1]) {
            name += TZorvane::TwoDigitStr(dateParts[i]);
        }
    }
    if (!name.isEmpty()) {
        name += QLatin1Char(' ');
    }
    const std::int32_t timeParts[] = {time.hour(), time.minute(), time.second()};
    for (std::size_t i = 0; i < 3; ++i) {
        if (Parts[i + 3]) {
            name += TZorvane::TwoDigitStr(timeParts[i]) + QLatin1Char('-');
        }
    }
    if (name.isEmpty()) {
        return name;
    }
    if (name.endsWith(QLatin1Char('-'))) {
        name.chop(1);
    }
    if (name.endsWith(QLatin1Char(' '))) {
        name.chop(1);
    }
    const QString folder = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    return folder + name + RecordTypeExtension(RecordType);
}

void TZorvane::MakeAutoName(QString& Name) {
    const QString name = AutoNameFor(QDateTime::currentDateTime(), FNameParts, FAutoNamePath, FRecordType);
    if (name.isEmpty()) {
        Name.clear();
        return;
    }
    if (FAutoNamePath.isEmpty()) {
        throw EProgramError("Unable to create directory");
    }
    // Not looked at: when the folder is missing, the engine says that it cannot create the file.
    QDir().mkpath(FAutoNamePath);
    Name = name;
}

void TZorvane::SetTargetName(const QString& Name) {
    FFileName = Name;
    ui->lbFileName->setText(Name.isEmpty() ? QString() : ShortenFileName(Name));
    ui->lbFileName->setToolTip(Name);
}

void TZorvane::tbOpenClick(QObject*) {
    if (!FRecording && !FStopping) {
        ExecuteSaveDialog();
    }
}

// The save dialog for the record type; false when it was cancelled.
bool TZorvane::ExecuteSaveDialog() {
    SaveDialog1.FileName.clear();
    // Where the user's recordings are, not where the program happened to be started.
    SaveDialog1.InitialDir = FFileName.isEmpty() ? FAutoNamePath : QFileInfo(FFileName).absolutePath();
    if (IsRecordType(FRecordType)) {
        SaveDialog1.Title = QString::fromLatin1(SaveDialogSettings[FRecordType].Title);
        SaveDialog1.Filter = QString::fromLatin1(SaveDialogSettings[FRecordType].Filter);
    }
    if (!SaveDialog1.Execute(this)) {
        return false;
    }
    QString name = SaveDialog1.FileName;
    const QString extension = UpperExtension(name);
    if (extension != QLatin1String(".WAV") && extension != QLatin1String(".MP3") &&
        extension != QLatin1String(".WMA")) {
        name += RecordTypeExtension(FRecordType);
    }
    SetTargetName(name);
    return true;
}

// The save dialog until it gives a name that the record type accepts (a WAV never goes into a file that
// ends in ".mp3"); false when it was cancelled.
bool TZorvane::ChooseTargetFile() {
    while (ExecuteSaveDialog()) {
        if (RecordTypeAccepts(FRecordType, FFileName)) {
            return true;
        }
        SetTargetName(QString());
    }
    return false;
}

void TZorvane::tbRecordClick(QObject*) {
    if (FRecording || FStopping || FClosing) {
        return;
    }
    if (!ui->tbStopPlayback->isHidden() && FPlaying) {
        tbPlayItClick(nullptr);
    }
    if (FAutoName && !FPlaying) {
        QString name;
        MakeAutoName(name);
        FFileName = name;
        if (!name.isEmpty()) {
            SetTargetName(name);
        }
    }
    if (FFileName.isEmpty() || !RecordTypeAccepts(FRecordType, FFileName)) {
        SetTargetName(QString());
        if (!ChooseTargetFile()) {
            return;
        }
    }
    if (!SettleExistingFile()) {
        return;
    }
    tbStopPlaybackClick(nullptr);
    StartRecording();
    if (tmRecordTime->isActive()) {
        ShowRecordingStatus();
    }
}

// Sets the start values for the target; false when the user cancelled or the file cannot be rewritten.
bool TZorvane::SettleExistingFile() {
    for (;;) {
        FAppend = 0;
        FStartPos = 0;
        if (!QFileInfo::exists(FFileName) || FCmdLineRecording) {
            return true;
        }
        switch (AskFileExists()) {
        case TfmFileExists::ChoiceCancel:
            return false;
        case TfmFileExists::ChoiceOverwrite:
            if (CanRewrite(FFileName)) {
                return true;
            }
            ShowErrorBox(QStringLiteral("Can't access file : ") + FFileName, QStringLiteral("Error"));
            return false;
        case TfmFileExists::ChoiceContinue:
            SetContinueValues();
            return true;
        default: {
            const QString previous = FFileName;
            if (!ChooseTargetFile()) {
                SetTargetName(previous);
            }
        }
        }
    }
}

std::int32_t TZorvane::AskFileExists() {
    TfmFileExists dialog(this);
    if (FRecordType == RECORD_TYPE_WMA) {
        dialog.ui->btnContinuedRec->setEnabled(false);
    }
    if (!ui->tbStopPlayback->isHidden()) {
        dialog.ui->btnContinuedRec->setText(QStringLiteral("Continue record from the current position"));
    }
    dialog.ui->lbFileName->setText(FFileName);
    dialog.move(geometry().center() - dialog.rect().center());
    if (OnShowFileExists) {
        OnShowFileExists(dialog);
    } else {
        dialog.exec();
    }
    return dialog.Choice;
}

// Continue at the end, or at the play position of an open playback. A length that cannot be read (or 0)
// continues at the end: the engine appends there when the old length is 0.
void TZorvane::SetContinueValues() {
    FAppend = 1;
    FInfo = TMusicInfo{};
    const QByteArray name = FFileName.toUtf8();
    const bool known = CheckFileInfo(name.constData(), &FInfo) != 0 && FInfo.Duration > 0;
    FOldLength = known ? FInfo.Duration : 0;
    FStartPos = !known ? 0 : !ui->tbStopPlayback->isHidden() ? FPlayPos : FInfo.Duration;
}
