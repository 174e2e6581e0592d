// The playback tests' host window.
#include "PlaybackHost.h"

#include "MessageBoxRecorder.h"

#include <algorithm>

namespace playbacktest {

namespace {

constexpr const char* ClassName = "PlaybackTestHost";
PlaybackHost* CurrentHost = nullptr;

bool Kept(win::UINT message) {
    return message == win::MM_WOM_OPEN || message == win::MM_WOM_DONE || message == win::MM_WOM_CLOSE ||
           message == WM_PLAYBACK_END || message == WM_RECORD_LEVEL;
}

} // namespace

PlaybackHost::PlaybackHost(PlayWomDoneProc handBack) : handBack_(handBack) {
    win::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &PlaybackHost::Procedure;
    windowClass.lpszClassName = ClassName;
    win::RegisterClassA(&windowClass); // 0 when an earlier host registered it
    CurrentHost = this;
    window_ = win::CreateWindowExA(0, ClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

PlaybackHost::~PlaybackHost() {
    win::DestroyWindow(window_);
    CurrentHost = nullptr;
}

std::size_t PlaybackHost::Count(win::UINT message) const {
    return static_cast<std::size_t>(std::count_if(
        events_.begin(), events_.end(), [message](const THostEvent& e) { return e.Message == message; }));
}

std::size_t PlaybackHost::ReturnedBytes() const {
    std::size_t bytes = 0;
    for (const THostEvent& event : events_) {
        bytes += event.Message == win::MM_WOM_DONE ? event.ByteCount : 0;
    }
    return bytes;
}

bool PlaybackHost::EndAfterLastBuffer() const {
    const auto isDone = [](const THostEvent& e) { return e.Message == win::MM_WOM_DONE; };
    const auto isEnd = [](const THostEvent& e) { return e.Message == WM_PLAYBACK_END; };
    const auto lastDone = std::find_if(events_.rbegin(), events_.rend(), isDone);
    const auto lastEnd = std::find_if(events_.rbegin(), events_.rend(), isEnd);
    return lastEnd != events_.rend() && lastEnd < lastDone;
}

bool PlaybackHost::PumpUntilClosed(std::size_t closes, std::size_t ends) {
    return testsupport::PumpUntil(
        [&] { return Count(win::MM_WOM_CLOSE) >= closes && Count(WM_PLAYBACK_END) >= ends; }, WaitMs);
}

win::LRESULT PlaybackHost::Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam) {
    if (CurrentHost == nullptr || !Kept(message)) {
        return win::DefWindowProcA(window, message, wParam, lParam);
    }
    auto* header = reinterpret_cast<win::WAVEHDR*>(lParam);
    const bool done = message == win::MM_WOM_DONE;
    CurrentHost->events_.push_back(
        {message, wParam, lParam, done ? header->dwBufferLength : 0, done ? header->dwFlags : 0});
    if (done && CurrentHost->handBack_ != nullptr &&
        CurrentHost->handBack_(reinterpret_cast<void*>(wParam), header) == 0) {
        ++CurrentHost->refused_;
    }
    return 0;
}

} // namespace playbacktest
