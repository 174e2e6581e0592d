// Playback of the target file from the main window: play, pause, resume and stop, the position counted
// from the buffers that the playback's device hands back, and the display of each playback state.
#include "common.h"
#include "engine/RecordIO.h"
#include "ui_Zorvane.h"
#include "win/WaveOut.h"
#include "window/Zorvane.h"

#include <cmath>

namespace {

// Runs one playback at a time and derives its position from finished buffers. A play click probes
// the target file and starts the engine at FPlayPos through PlayFrom, which also notes the device
// that was opened. MMWomDone then adds up the frames in that device's returned buffers and moves
// FPlayPos on. A pause and a stop both end the engine's playback through HaltPlayback; they differ
// in FPlayPos, which a pause keeps and ResetPlaybackDisplay sets to 0. FPlaying is false during a
// pause, so resuming takes the same path as a first start.
constexpr int PlayGlyph = 3;
constexpr int OpenPlaybackGlyph = 4;

QString PlayingStatus(const TMusicInfo& Info) {
    QString text = QStringLiteral("Playing ") +
                   (Info.Channels == 1 ? QStringLiteral("mono/") : QStringLiteral("stereo/")) +
                   QString::number(Info.SampleRate);
    if (Info.RecordType == RECORD_TYPE_WAV) {
        text += QStringLiteral(" WAV music,");
    } else if (Info.RecordType == RECORD_TYPE_MP3 || Info.RecordType == RECORD_TYPE_WMA) {
        // The name table is indexed only for these two known types; an unknown type adds neither a
        // kind nor a bit rate to the text.
        text += QLatin1Char('/') + QString::number(Info.BitRate) + QStringLiteral("kbps ") +
                QString::fromLatin1(FileTypeNames[static_cast<std::size_t>(Info.RecordType)]) +
                QStringLiteral(" music,");
    }
    return text + QStringLiteral(" Length=") +
           TZorvane::SecondsToText(static_cast<std::int32_t>(Info.Duration / 1000));
}

// What a damaged file or a failed probe reports: nothing to pace or to divide by.
bool Playable(const TMusicInfo& Info) {
    return Info.SampleRate != 0 && Info.Channels != 0 && Info.Duration != 0;
}

} // namespace

QString TZorvane::SecondsToText(std::int32_t Seconds) {
    // 3725 seconds give 01:02:05; hours do not wrap at a day, so 90000 seconds give 25:00:00.
    return TwoDigitStr(Seconds / 3600) + QLatin1Char(':') + TwoDigitStr(Seconds % 3600 / 60) +
           QLatin1Char(':') + TwoDigitStr(Seconds % 60);
}

void TZorvane::tbPlayItClick(QObject*) {
    if (FPlaying) {
        ui->tbPlayIt->setToolTip(QStringLiteral("Resume"));
        ui->tbPlayIt->SetCaption(QStringLiteral("Resume"));
        ui->PlayIt1->setText(QStringLiteral("Resume Playback"));
        HaltPlayback();
        tmRecordCircle->stop();
        ui->lbStatus->setText(QStringLiteral("Paused"));
        TrayIcon1->SetToolTip(QStringLiteral("Paused"));
        ShowTrayPicture(Artwork::TrayPicture::PlayingPaused);
        return;
    }
    // Emptied before the probe, so that a probe that fills in nothing cannot leave the previous
    // file's values for Playable to accept.
    FInfo = TMusicInfo{};
    const QByteArray name = FFileName.toUtf8();
    ::CheckFileInfo(name.constData(), &FInfo);
    if (!Playable(FInfo)) {
        ResetPlaybackDisplay();
        // Must follow the reset, which writes "Ready ..." into the same label.
        ui->lbStatus->setText(QStringLiteral("Can't play this file"));
        return;
    }
    LoadRealTimeLog();
    ui->tbPlayIt->SetImageIndex(OpenPlaybackGlyph);
    ui->PlayIt1->setText(QStringLiteral("Pause Playback"));
    ui->tbPlayIt->setToolTip(QStringLiteral("Pause"));
    ui->tbPlayIt->SetCaption(QStringLiteral("Pause"));
    SetApplicationTitle(QStringLiteral("Playing"));
    TrayIcon1->SetToolTip(QStringLiteral("Playing"));
    ShowTrayPicture(Artwork::TrayPicture::Playing);
    FStatusText = PlayingStatus(FInfo);
    ui->lbStatus->setText(FStatusText);
    FPlayLength = static_cast<std::int32_t>(FInfo.Duration);
    // A position exactly at the end starts over, because PlayFrom refuses a start at or past the
    // length.
    if (FPlayPos == FPlayLength) {
        FPlayPos = 0;
    }
    PlayFrom(static_cast<std::uint32_t>(FPlayPos));
    tmRecordCircle->start();
}

void TZorvane::PlayIt1Click(QObject* Sender) {
    tbPlayItClick(Sender);
}

void TZorvane::tbStopPlaybackClick(QObject*) {
    if (!FPlaying) {
        return;
    }
    ResetPlaybackDisplay();
    HaltPlayback();
}

void TZorvane::StopPlayback1Click(QObject* Sender) {
    tbStopPlaybackClick(Sender);
}

void TZorvane::ResetPlaybackDisplay() {
    ui->tbPlayIt->SetImageIndex(PlayGlyph);
    ui->PlayIt1->setText(QStringLiteral("Play It"));
    ui->tbPlayIt->SetCaption(QStringLiteral("Play"));
    ui->tbPlayIt->setToolTip(QStringLiteral("Play It"));
    FStatusText = QStringLiteral("Ready ...");
    SetApplicationTitle(QStringLiteral("Calvessa"));
    TrayIcon1->SetToolTip(QStringLiteral("Calvessa"));
    ShowTrayPicture(Artwork::TrayPicture::Idle);
    ui->lbStatus->setText(FStatusText);
    ResetMeterDisplay();
    FPlayPos = 0;
    ShowPlayPosition();
    tmRecordCircle->stop();
}

void TZorvane::PlayFrom(std::uint32_t Ms) {
    // Refused before the halt below, so a start that is out of range leaves a running playback
    // untouched.
    if (FFileName.isEmpty() || Ms >= static_cast<std::uint32_t>(FPlayLength)) {
        return;
    }
    HaltPlayback();
    // The count begins at the start position, not at 0, so that MMWomDone yields positions within
    // the file: 1500 ms at 44100 Hz start it at 66150 frames.
    FPlayedFrames = static_cast<std::int64_t>(std::nearbyint(Ms / 1000.0 * FInfo.SampleRate));
    const QByteArray name = FFileName.toUtf8();
    ::PlayFile(FHandle, name.constData(), Ms, &FInfo);
    // The new device reported its open inside PlayFile; older devices' buffers may still come back.
    FPlayDevice = 0;
    win::MSG open{};
    // Takes out every queued open message, so the last one's device wins; with none queued
    // FPlayDevice stays 0.
    while (win::PeekMessageA(&open, FHandle, win::MM_WOM_OPEN, win::MM_WOM_OPEN, win::PM_REMOVE)) {
        FPlayDevice = open.wParam;
    }
    FPlaying = true;
}

void TZorvane::HaltPlayback() {
    if (!FPlaying) {
        return;
    }
    ::StopPlay();
    FPlaying = false;
    // An end reported before the halt belongs to the playback halted here, never to a later one.
    win::MSG end{};
    while (win::PeekMessageA(&end, FHandle, WM_PLAYBACK_END, WM_PLAYBACK_END, win::PM_REMOVE)) {
    }
}

void TZorvane::MMWomDone(win::WPARAM WParam, win::LPARAM LParam) {
    // Buffers of an older device, or ones that come back after a halt, do not move the position
    // but still go to PlayWomDone below.
    if (FPlaying && WParam == FPlayDevice && FInfo.Channels != 0 && FInfo.SampleRate != 0) {
        const auto* header = reinterpret_cast<const win::WAVEHDR*>(LParam);
        // A frame is one two-byte sample per channel: 17640 bytes of stereo are 4410 frames, or
        // 100 ms at 44100 Hz. Frames are summed and converted afresh each time, so the rounding to
        // milliseconds does not add up.
        FPlayedFrames += header->dwBufferLength / (FInfo.Channels * 2u);
        FPlayPos = static_cast<std::int32_t>(
            std::nearbyint(static_cast<double>(FPlayedFrames) / FInfo.SampleRate * 1000.0));
        ShowPlayPosition();
    }
    ::PlayWomDone(reinterpret_cast<void*>(WParam), reinterpret_cast<win::WAVEHDR*>(LParam));
}

// The meters at rest after a playback or a recording: the back picture over both, labels at 0 dB, held
// maxima cleared.
void TZorvane::ResetMeterDisplay() {
    ShowMeterRest();
    repaint();
    ui->lbLeftDB->setText(QStringLiteral("L:0db"));
    ui->lbRightDB->setText(QStringLiteral("R:0db"));
    ui->lbMaxL->setText(QStringLiteral("MaxL:0db"));
    ui->lbMaxR->setText(QStringLiteral("MaxR:0db"));
    FMaxLeft = 0;
    FMaxRight = 0;
}

void TZorvane::WMPlaybackEnd() {
    ResetPlaybackDisplay();
    FPlaying = false;
}
