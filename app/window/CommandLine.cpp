// The command line, applied once the message loop runs: start hidden, record into a file or under an
// automatic name, stop after a number of seconds, quit. A switch is "-" and a letter (any case) with its
// value glued on: -f/home/me/a.mp3, -t3600.
#include "engine/EngineBridge.h"
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The value after the letter without blanks and control characters at either end.
QString SwitchValue(const QString& Argument) {
    QString value = Argument.mid(2);
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && value.at(begin).unicode() <= ' ') {
        ++begin;
    }
    while (end > begin && value.at(end - 1).unicode() <= ' ') {
        --end;
    }
    return value.mid(begin, end - begin);
}

std::int32_t DecimalValue(const QString& Text) {
    bool ok = false;
    const int value = Text.toInt(&ok, 10);
    if (!ok) {
        throw EProgramError(QStringLiteral("'%1' is not a valid integer value").arg(Text).toStdString());
    }
    return value;
}

// The folder part of a path with its final "/"; empty for a bare file name.
QString FolderPart(const QString& Path) {
    return Path.left(Path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

void TZorvane::WMStartUp() {
    ApplyCommandLine(QCoreApplication::arguments().mid(1));
}

void TZorvane::ApplyCommandLine(const QStringList& Arguments) {
    FMixerFlag = 0;
    for (const QString& argument : Arguments) {
        if (argument.size() < 2 || argument.at(0) != QLatin1Char('-')) {
            continue;
        }
        switch (argument.at(1).toLower().unicode()) {
        case 'f':
            FFileName = SwitchValue(argument);
            break;
        case 't':
            FCmdLineSeconds = DecimalValue(SwitchValue(argument));
            break;
        case 'q':
            FQuitAfter = true;
            break;
        case 'h':
            FStartHidden = true;
            break;
        case 'a':
            MakeAutoName(FFileName);
            break;
        case 'd':
            FMixerFlag = 1;
            break;
        default:
            break;
        }
    }
    ui->Hidetotrayicon1->setVisible(true);
    ui->Restore1->setVisible(false);
    if (FStartHidden) {
        Hidetotrayicon1Click(this);
    }
    if (FFileName.isEmpty()) {
        return;
    }
    FCmdLineRecording = true;
    // The root needs no making; a failure shows later, when the engine cannot create the file.
    const QString folder = FolderPart(FFileName);
    if (folder.size() > 1) {
        QDir().mkpath(folder);
    }
    ui->lbFileName->setText(ShortenFileName(FFileName));
    ui->lbFileName->setToolTip(FFileName);
    // Cleared when nothing runs, also after a failure, so that a later start by hand asks before it
    // overwrites.
    try {
        tbRecordClick(nullptr);
    } catch (...) {
        FCmdLineRecording = FRecording && FCmdLineRecording;
        throw;
    }
    FCmdLineRecording = FRecording && FCmdLineRecording;
}
