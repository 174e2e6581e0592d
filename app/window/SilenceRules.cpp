// The two silence rules of a running recording, decided per level message: skip silence (pause while the
// input is quieter than a level for a time, resume when it is louder) and the automatic restart into a new
// automatically named file after a stretch of silence.
#include "window/Zorvane.h"

// True when the automatic restart closed the file; the message then updates no label or meter.
bool TZorvane::ApplySilenceRules(std::int32_t LeftDb, std::int32_t RightDb) {
    // A stop under way pumps messages: its nested level messages must not pause or restart anything.
    if (!FRecording || FStopping) {
        return false;
    }
    const std::int32_t average = (LeftDb + RightDb) / 2;
    if (FSkipSilence) {
        if (FPaused) {
            if (average >= -FAutoPauseLouder) {
                TogglePause(false);
            }
        } else if (average >= -FAutoPauseLower) {
            FQuietSince = 0;
        } else if (FQuietSince == 0) {
            FQuietSince = TickSource();
        } else if (QuietLimitReached(FAutoPauseTime)) {
            TogglePause(false);
        }
        return false;
    }
    if (!FAutoRestart || FPaused) {
        return false;
    }
    if (average >= -FRestartLower) {
        FQuietSince = 0;
        return false;
    }
    if (FQuietSince == 0) {
        FQuietSince = TickSource();
        return false;
    }
    if (!QuietLimitReached(FRestartTime)) {
        return false;
    }
    FQuietSince = 0;
    StopRecordingThen(this, true);
    RestartUnderAutoName();
    return true;
}

bool TZorvane::QuietLimitReached(std::int32_t Seconds) const {
    const win::DWORD quietMs = TickSource() - FQuietSince;
    return static_cast<std::int64_t>(quietMs / 1000) >= Seconds;
}
