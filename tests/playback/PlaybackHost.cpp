// The playback tests' host window.
#include "PlaybackHost.h"

#include "MessageBoxRecorder.h"

#include <algorithm>

namespace playbacktest {

namespace {

// Messages outside this list are neither recorded nor counted; Keep returns false for them.
bool Kept(win::UINT message) {
    return message == win::MM_WOM_OPEN || message == win::MM_WOM_DONE || message == win::MM_WOM_CLOSE ||
           message == WM_PLAYBACK_END || message == WM_RECORD_LEVEL;
}

} // namespace

PlaybackHost::PlaybackHost(PlayWomDoneProc handBack)
    : handBack_(handBack), window_([this](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
          return Keep(message, wParam, lParam);
      }) {}

std::size_t PlaybackHost::Count(win::UINT message) const {
    return static_cast<std::size_t>(std::count_if(
        events_.begin(), events_.end(), [message](const THostEvent& e) { return e.Message == message; }));
}

std::size_t PlaybackHost::ReturnedBytes() const {
    std::size_t bytes = 0;
    for (const THostEvent& event : events_) {
        // Adds whole buffer lengths as they stood before the hand-back.
        bytes += event.Message == win::MM_WOM_DONE ? event.ByteCount : 0;
    }
    return bytes;
}

bool PlaybackHost::EndAfterLastBuffer() const {
    const auto isDone = [](const THostEvent& e) { return e.Message == win::MM_WOM_DONE; };
    const auto isEnd = [](const THostEvent& e) { return e.Message == WM_PLAYBACK_END; };
    const auto lastDone = std::find_if(events_.rbegin(), events_.rend(), isDone);
    const auto lastEnd = std::find_if(events_.rbegin(), events_.rend(), isEnd);
    // These are reverse iterators, so the smaller one is nearer the end of the list. For open,
    // done, end, close, the end is at position 1 from the back and the buffer at 2, so the result
    // is true. Without any buffer lastDone is rend(), and an end alone is enough.
    return lastEnd != events_.rend() && lastEnd < lastDone;
}

bool PlaybackHost::PumpUntilClosed(std::size_t closes, std::size_t ends) {
    // Both counts must be reached, in either order; ends of 0 asks only for the closes.
    return testsupport::PumpUntil(
        [&] { return Count(win::MM_WOM_CLOSE) >= closes && Count(WM_PLAYBACK_END) >= ends; }, WaitMs);
}

bool PlaybackHost::Keep(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (!Kept(message)) {
        return false;
    }
    // Only MM_WOM_DONE carries a header here, so it is read nowhere without checking done first.
    auto* header = reinterpret_cast<win::WAVEHDR*>(lParam);
    const bool done = message == win::MM_WOM_DONE;
    // Recorded before the hand-back, which passes the header on and may change it; events_ thus
    // keeps the length and flags as the buffer arrived.
    events_.push_back(
        {message, wParam, lParam, done ? header->dwBufferLength : 0, done ? header->dwFlags : 0});
    // A result of 0 means that no playback owned the device.
    if (done && handBack_ != nullptr && handBack_(reinterpret_cast<void*>(wParam), header) == 0) {
        ++refused_;
    }
    return true;
}

} // namespace playbacktest
