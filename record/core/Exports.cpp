// The exported functions: thin, and no exception ever leaves one.
#include "core/EngineState.h"
#include "core/FileInfo.h"
#include "core/RecordExports.h"
#include "core/Recording.h"
#include "playback/Playback.h"

#include <type_traits>

// Passes each exported call on to the recording, playback or file code, or handles it here through
// the flags shared with the capture handler. Calls that do work run inside Guarded, which turns an
// exception into a fixed result; the pause and closed flags are plain bools and need no guard. The
// assertions stop the build when a signature and its Proc type differ.
static_assert(std::is_same_v<decltype(&StartRecord), StartRecordProc>);
static_assert(std::is_same_v<decltype(&StopRecord), StopRecordProc>);
static_assert(std::is_same_v<decltype(&PauseRecord), PauseRecordProc>);
static_assert(std::is_same_v<decltype(&ResumeRecord), ResumeRecordProc>);
static_assert(std::is_same_v<decltype(&IsMusicClosed), IsMusicClosedProc>);
static_assert(std::is_same_v<decltype(&PlayFile), PlayFileProc>);
static_assert(std::is_same_v<decltype(&PlayWomDone), PlayWomDoneProc>);
static_assert(std::is_same_v<decltype(&StopPlay), StopPlayProc>);
static_assert(std::is_same_v<decltype(&CheckFileInfo), CheckFileInfoProc>);
static_assert(std::is_same_v<decltype(&GetSongInfo), GetSongInfoProc>);
static_assert(std::is_same_v<decltype(&SetSongInfo), SetSongInfoProc>);

namespace {

// Runs body; an exception becomes the failure result after onFailure has cleaned up.
template <typename Result, typename Body, typename OnFailure>
Result Guarded(Result failure, Body body, OnFailure onFailure) noexcept {
    try {
        return body();
    } catch (...) {
        // The cleanup may throw too, and an exception leaving this noexcept function would end the
        // process.
        try {
            onFailure();
        } catch (...) {
        }
        return failure;
    }
}

// Result is deduced from failure alone, and what body returns is converted to it.
template <typename Result, typename Body> Result Guarded(Result failure, Body body) noexcept {
    return Guarded(failure, body, [] {});
}

} // namespace

win::BOOL StartRecord(const TRecordParams* params, const char* fileName, win::BOOL continueExisting,
                      std::int32_t positionMs, std::int32_t oldLengthMs, std::uint32_t deviceId,
                      win::HWND notifyWindow) {
    // AbandonRecording runs only after an exception, not when StartRecording itself returns FALSE.
    return Guarded(
        win::FALSE,
        [&] {
            return StartRecording(params, fileName, continueExisting, positionMs, oldLengthMs, deviceId,
                                  notifyWindow);
        },
        AbandonRecording);
}

void StopRecord() {
    // The 0 is a dummy, as Guarded must return a value.
    Guarded(0, [] {
        StopRecording();
        return 0;
    });
}

void PauseRecord() {
    // Capture goes on: OnCaptureData still posts levels and requeues buffers, but WriteCaptured
    // skips them, so the paused stretch is absent from the file.
    RecordingPaused = true;
}

void ResumeRecord() {
    RecordingPaused = false;
}

win::BOOL IsMusicClosed() {
    return MusicClosed ? win::TRUE : win::FALSE;
}

win::BOOL PlayFile(win::HWND hostWindow, const char* fileName, std::uint32_t startMs,
                   const TMusicInfo* info) {
    Guarded(0, [&] {
        PlayMusicFile(hostWindow, fileName, startMs, info);
        return 0;
    });
    // TRUE even after an exception, so it does not tell whether playback began.
    return win::TRUE;
}

std::int32_t PlayWomDone(void* waveOut, win::WAVEHDR* header) {
    return Guarded(0, [&] { return ReturnPlaybackBuffer(static_cast<win::HWAVEOUT>(waveOut), header); });
}

win::BOOL StopPlay() {
    Guarded(0, [] {
        StopCurrentPlayback();
        return 0;
    });
    return win::TRUE;
}

win::BOOL CheckFileInfo(const char* fileName, TMusicInfo* info) {
    return Guarded(win::FALSE, [&] { return CheckMusicFile(fileName, info); });
}

win::BOOL GetSongInfo(const char* fileName, TSongInfo* song) {
    // A WAV name with a non-null song gives TRUE and leaves the record untouched.
    return Guarded(win::FALSE, [&] { return ReadSongInfo(fileName, song); });
}

win::BOOL SetSongInfo(const char* fileName, const TSongInfo* song) {
    return Guarded(win::FALSE, [&] { return WriteSongInfo(fileName, song); });
}
