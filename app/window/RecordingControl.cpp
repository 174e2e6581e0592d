// Recording control: the engine's start and stop, the 200 ms clock with its three automatic stops, pause
// and resume by hand and by the skip-silence rule, and the texts of a recording.
#include "window/RecordingControl.h"

#include "engine/EngineBridge.h"
#include "engine/RecordIO.h"
#include "ui_Zorvane.h"
#include "win/MessageBox.h"
#include "window/TargetFile.h"
#include "window/Zorvane.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

const QString IdleTitle = QStringLiteral("Calvessa");

// Sets a flag for the life of a scope, also when the scope ends by an exception.
class FlagHold {
public:
    explicit FlagHold(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~FlagHold() { FFlag = false; }
    FlagHold(const FlagHold&) = delete;
    FlagHold& operator=(const FlagHold&) = delete;

private:
    bool& FFlag;
};

QString RecordingStatus(bool Queue, std::int32_t Channels, std::int32_t SampleRate, std::int32_t RecordType,
                        std::int32_t BitRate) {
    QString status = Queue ? QStringLiteral("Queue Recording ") : QStringLiteral("Recording ");
    status += Channels == 1 ? QStringLiteral("Mono ") : QStringLiteral("Stereo ");
    status += QString::number(SampleRate) + QStringLiteral(" Samples/Sec ");
    const QString bitRate = QString::number(BitRate) + QStringLiteral(" K Bit rate ");
    switch (RecordType) {
    case RECORD_TYPE_WAV:
        status += QStringLiteral("WAV Audio ...");
        break;
    case RECORD_TYPE_MP3:
        status += bitRate + QStringLiteral("MP3 Audio ...");
        break;
    case RECORD_TYPE_WMA:
        status += bitRate + QStringLiteral("WMA Audio ...");
        break;
    default:
        break;
    }
    return status;
}

} // namespace

bool TagEditorFollowsStop(bool OpenTagEditAuto, const QString& FileName, bool RestartFollows) {
    return OpenTagEditAuto && !RestartFollows && UpperExtension(FileName) == QLatin1String(".MP3");
}

QString TZorvane::TwoDigitStr(std::int32_t Value) {
    const QString text = QString::number(Value);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString TZorvane::ElapsedText() const {
    const auto elapsed = static_cast<std::uint32_t>(FElapsed);
    const auto part = [](std::uint32_t value) { return TwoDigitStr(static_cast<std::int32_t>(value)); };
    return part(elapsed / 3600) + QLatin1Char(':') + part(elapsed % 3600 / 60) + QLatin1Char(':') +
           part(elapsed % 60);
}

void TZorvane::StartRecording() {
    const TRecordParams params{
        FRecordType, FSampleRate, FChannels, FBufferSize, static_cast<std::uint32_t>(FBufferNumber),
        FBitRate};
    const QByteArray name = FFileName.toUtf8();
    const unsigned boxesBefore = ShownMessageBoxes();
    const win::BOOL started = ::StartRecord(&params, name.constData(), FAppend, FStartPos, FOldLength,
                                            static_cast<std::uint32_t>(FDeviceId), FHandle);
    // The engine tells of its own failures (a file it cannot write): then the device is not to blame.
    if ((started & 0xFF) == 0 && ShownMessageBoxes() == boxesBefore) {
        ShowErrorBox(QStringLiteral("Can't start recording, possible reason:\n"
                                    "1.Other programs are using recording device, please close it and "
                                    "try again.\n"
                                    "2.Audio device problem."),
                     QStringLiteral("Error"));
    }
    if ((started & 0xFF) == 0) {
        return;
    }
    FElapsed = FStartPos / 1000;
    FSkipSilence = FAutoPause;
    tmRecordCircle->start();
    ShowLedTime(FElapsed);
    tmRecordTime->start();
    FRecordedMs = FStartPos;
    FSegmentTick = TickSource();
    FRecording = true;
    FPaused = false;
    FQuietSince = 0;
    // Last: a log that cannot be written leaves a running recording that the window knows of.
    if (FLogRealTime) {
        FTimeLog->clear();
        AppendRealTimeLog();
    }
}

void TZorvane::StopRecordingEngine() {
    ::StopRecord();
    // The engine finishes the file while its messages are handled; sleep on the loop until it has.
    while (::IsMusicClosed() == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    tmRecordTime->stop();
    tmRecordCircle->stop();
    FQueueRecording = false;
    FRecording = false;
    FCmdLineRecording = false;
}

void TZorvane::btnStopClick(QObject* Sender) {
    StopRecordingThen(Sender, false);
}

// The whole stop. While it runs, the handlers that its waits dispatch leave the recording alone; the
// tag editor waits for a person, so it is not opened when a new recording is to follow at once.
void TZorvane::StopRecordingThen(QObject* Sender, bool RestartFollows) {
    if (!FRecording || FStopping) {
        return;
    }
    {
        const FlagHold stopping(FStopping);
        StopRecordingEngine();
        ResetRecordingDisplay();
        if (TagEditorFollowsStop(FOpenTagEditAuto, FFileName, RestartFollows)) {
            EditMP3Tag1Click(Sender);
        }
    }
    RunQueueRunner(Sender);
}

// A new recording under an automatic name, whatever the AutoName setting says.
void TZorvane::RestartUnderAutoName() {
    const bool autoName = FAutoName;
    FAutoName = true;
    try {
        tbRecordClick(nullptr);
    } catch (...) {
        FAutoName = autoName;
        throw;
    }
    FAutoName = autoName;
}

void TZorvane::ResetRecordingDisplay() {
    ResetMeterDisplay();
    SetPauseButton(false);
    ShowLedTime(0);
    FStatusText = QStringLiteral("Ready ...");
    SetApplicationTitle(IdleTitle);
    TrayIcon1->SetToolTip(IdleTitle);
    ShowTrayPicture(Artwork::TrayPicture::Idle);
    ui->lbStatus->setText(FStatusText);
}

void TZorvane::ShowRecordingStatus() {
    SetApplicationTitle(QStringLiteral("Recording(") + ElapsedText() + QLatin1Char(')'));
    TrayIcon1->SetToolTip(QStringLiteral("Recording(") + ElapsedText() + QLatin1Char(')'));
    ShowTrayPicture(Artwork::TrayPicture::Recording);
    FStatusText = RecordingStatus(FQueueRecording, FChannels, FSampleRate, FRecordType, FBitRate);
    ui->lbStatus->setText(FStatusText);
}

void TZorvane::ShowPausedTitle() {
    const QString title = QStringLiteral("Paused(") + ElapsedText() + QLatin1Char(')');
    SetApplicationTitle(title);
    TrayIcon1->SetToolTip(title);
    ShowTrayPicture(Artwork::TrayPicture::RecordingPaused);
}

void TZorvane::SetPauseButton(bool Paused) {
    ui->tbPause->setToolTip(Paused ? QStringLiteral("Resume Recording") : QStringLiteral("Pause Recording"));
    ui->tbPause->SetCaption(Paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void TZorvane::TogglePause(bool Manual) {
    if (!FRecording || FStopping) {
        return;
    }
    if (FPaused) {
        FPaused = false;
        tmRecordCircle->start();
        tmRecordTime->start();
        FSegmentTick = TickSource();
        // Every pause gets the whole quiet time before it pauses again.
        FQuietSince = 0;
        ::ResumeRecord();
        ShowRecordingStatus();
        if (Manual) {
            SetPauseButton(false);
        }
        // Last, after the engine runs again: a failing log cannot leave the two in different states.
        if (FLogRealTime) {
            AppendRealTimeLog();
        }
        return;
    }
    FPaused = true;
    tmRecordCircle->stop();
    tmRecordTime->stop();
    FRecordedMs += static_cast<std::int32_t>(TickSource() - FSegmentTick);
    ::PauseRecord();
    ShowPausedTitle();
    FStatusText = Manual ? QStringLiteral("Paused ...") : QStringLiteral("Auto Paused ...");
    if (Manual) {
        SetPauseButton(true);
    }
    ui->lbStatus->setText(FStatusText);
}

void TZorvane::tbPauseClick(QObject*) {
    if (FStopping) {
        return;
    }
    if (!FAutoPause) {
        TogglePause(true);
        return;
    }
    const bool skipSilence = FSkipSilence;
    if (skipSilence && FPaused && FRecording) {
        // The automatic pause becomes one by hand: silence no longer resumes it.
        ShowPausedTitle();
        FStatusText = QStringLiteral("Paused ...");
        ui->lbStatus->setText(FStatusText);
    } else if (skipSilence != FPaused) {
        TogglePause(true);
    }
    FSkipSilence = !skipSilence;
}

void TZorvane::tbrecandpauseClick(QObject* Sender) {
    tbRecordClick(Sender);
    tbPauseClick(Sender);
}

void TZorvane::tmRecordTimeTimer(QObject* Sender) {
    if (!FRecording || FPaused || FStopping) {
        return;
    }
    FElapsed = static_cast<std::int32_t>(
        (TickSource() - FSegmentTick + static_cast<std::uint32_t>(FRecordedMs)) / 1000);
    const auto elapsed = static_cast<std::uint32_t>(FElapsed);
    const std::uint32_t stopLimit = static_cast<std::uint32_t>(FStopTime[0]) * 3600u +
                                    static_cast<std::uint32_t>(FStopTime[1]) * 60u +
                                    static_cast<std::uint32_t>(FStopTime[2]);
    if (FAutoStop && stopLimit <= elapsed) {
        StopRecordingThen(Sender, FRestartAfterStop);
        if (FRestartAfterStop) {
            RestartUnderAutoName();
        }
        return;
    }
    if (FCmdLineRecording && FCmdLineSeconds != 0 && static_cast<std::uint32_t>(FCmdLineSeconds) <= elapsed) {
        const bool quit = FQuitAfter;
        // No queue entry may start in the stop: the process ends with the file finished.
        FClosing = FClosing || quit;
        btnStopClick(Sender);
        if (quit) {
            win::PostQuitMessage(0);
        }
        return;
    }
    ShowLedTime(FElapsed);
    if (ApplicationTitle().startsWith(QLatin1String("Recording"))) {
        SetApplicationTitle(QStringLiteral("Recording(") + ElapsedText() + QLatin1Char(')'));
        TrayIcon1->SetToolTip(ApplicationTitle());
        TrayIcon1->SetIcon(FTrayIcons[static_cast<std::size_t>(Artwork::TrayPicture::Recording)]);
    }
    if (FQueueRecording && static_cast<std::uint32_t>(FQueueLength) <= elapsed) {
        btnStopClick(Sender);
    }
}

void TZorvane::EndRecordingAtExit() {
    FClosing = true;
    StopRecordingThen(this, true);
}
