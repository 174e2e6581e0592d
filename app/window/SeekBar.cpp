// The play position on the LED digits and the seek knob, and the knob's drag that jumps in the file.
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <algorithm>
#include <cmath>

namespace {

std::int32_t RoundedRatio(double Numerator, double Denominator, double Scale) {
    return Denominator == 0 ? 0 : static_cast<std::int32_t>(std::nearbyint(Numerator / Denominator * Scale));
}

} // namespace

// The position in ms that the knob points at when its left edge is at Left.
std::int32_t TZorvane::KnobPosition(std::int32_t Left) const {
    return RoundedRatio(Left - FSeekMin, FSeekMax - FSeekMin, static_cast<std::uint32_t>(FInfo.Duration));
}

void TZorvane::ShowPlayPosition() {
    if (FSeeking || FInfo.Duration == 0) {
        return;
    }
    FPlayPos = std::clamp(FPlayPos, 0, FInfo.Duration);
    ShowLedTime(RealTimeBase(FPlayPos) + FPlayPos / 1000);
    ui->imTrackButton->move(
        FSeekMin + RoundedRatio(FPlayPos, static_cast<std::uint32_t>(FInfo.Duration), FSeekMax - FSeekMin),
        ui->imTrackButton->y());
}

void TZorvane::SeekFromTrackButton() {
    if (FInfo.Duration == 0) {
        ShowLedTime(0);
        return;
    }
    FPlayPos = KnobPosition(ui->imTrackButton->x());
    ShowLedTime(RealTimeBase(FPlayPos) + FPlayPos / 1000);
}

// The drag follows the cursor in screen coordinates, as the window drag does; the press grabs the mouse
// for the knob until the release.
void TZorvane::imTrackButtonMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    FSeeking = true;
    FDragCursor = ui->imTrackButton->mapToGlobal(QPoint(X, Y));
    FDragLeft = ui->imTrackButton->x();
}

void TZorvane::imTrackButtonMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    if (!FSeeking) {
        return;
    }
    const int cursorX = ui->imTrackButton->mapToGlobal(QPoint(X, Y)).x();
    const int left = std::clamp(cursorX - FDragCursor.x() + FDragLeft, FSeekMin, FSeekMax);
    ui->imTrackButton->move(left, ui->imTrackButton->y());
    if (FInfo.Duration != 0) {
        const std::int32_t target = KnobPosition(left);
        ui->lbStatus->setText(QStringLiteral("Seek to : ") +
                              SecondsToText(RealTimeBase(target) + target / 1000));
    }
}

void TZorvane::imTrackButtonMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    ui->lbStatus->setText(FPlaying ? FStatusText : QStringLiteral("Paused"));
    FSeeking = false;
    SeekFromTrackButton();
    if (FPlaying) {
        PlayFrom(static_cast<std::uint32_t>(FPlayPos));
    }
}
