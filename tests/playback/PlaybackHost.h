// The host window of the playback tests: hands every returned output buffer back as the program does, and
// keeps what reached it in order.
#pragma once

#include "HostWindow.h"
#include "record/RecordTypes.h"
#include "win/WaveOut.h"

#include <cstddef>
#include <vector>

namespace playbacktest {

struct THostEvent {
    win::UINT Message;
    win::WPARAM WParam;
    win::LPARAM LParam;
    win::DWORD ByteCount; // MM_WOM_DONE: the header's dwBufferLength and dwFlags, read before the hand-back
    win::DWORD Flags;
};

// On the thread that dispatches its messages.
class PlaybackHost {
public:
    // handBack, when given, gets the wParam and lParam of every MM_WOM_DONE.
    explicit PlaybackHost(PlayWomDoneProc handBack = nullptr);
    PlaybackHost(const PlaybackHost&) = delete;
    PlaybackHost& operator=(const PlaybackHost&) = delete;

    win::HWND Handle() const { return window_.Handle(); }
    const std::vector<THostEvent>& Events() const { return events_; }
    std::size_t Count(win::UINT message) const;
    // Bytes of every returned buffer.
    std::size_t ReturnedBytes() const;
    // Results of the hand-backs that found no playback.
    std::size_t RefusedHandBacks() const { return refused_; }
    // MM_WOM_DONE came after the last WM_PLAYBACK_END; false without an end.
    bool EndAfterLastBuffer() const;
    // Dispatches until the device of every playback has been closed and count ends arrived, or time ran out.
    bool PumpUntilClosed(std::size_t closes, std::size_t ends = 0);

private:
    bool Keep(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    PlayWomDoneProc handBack_;
    std::vector<THostEvent> events_;
    std::size_t refused_ = 0;
    testsupport::HostWindow window_; // last: no message reaches a host half made or half gone
};

// Generous: the waits end as soon as their condition holds.
constexpr int WaitMs = 20000;

} // namespace playbacktest
