// Posting, retrieving and dispatching messages, and the toolkit's drain of the GUI thread's queue.
#include "ThreadQueue.h"
#include "WindowTable.h"
#include "win/Sync.h"
#include "win/System.h"
#include "win/Window.h"

#include <chrono>
#include <cstdint>
#include <time.h>

namespace win {

using detail::MessageFilter;
using detail::ThreadQueue;
using detail::WindowTable;

namespace {

constexpr std::chrono::milliseconds NoWait{0};

// A window filter must name a live window of the calling thread.
bool IsOwnFilter(HWND window) {
    if (window == nullptr) {
        return true;
    }
    const auto record = WindowTable::Instance().Find(window);
    return record != nullptr && record->owner->IsCurrent();
}

// GetTickCount at the resolution of the system timer, as a posted message's time has always had: the
// same clock, read far more cheaply than to the microsecond.
DWORD PostTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    const auto ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
    return static_cast<DWORD>(ms);
}

} // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> owner;
    const MSG queued{window, message, wParam, lParam, PostTime()};
    const auto posted = WindowTable::Instance().PostTo(window, queued, owner);
    if (posted == ThreadQueue::Posted::QueuedWake) {
        owner->CallWakeHook();
    }
    return posted == ThreadQueue::Posted::Refused ? FALSE : TRUE;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue::Current()->PostQuit(exitCode);
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    if (message == nullptr || !IsOwnFilter(window)) {
        return -1;
    }
    const auto next = ThreadQueue::Current()->Next({window, filterMin, filterMax, true}, true, std::nullopt);
    // Nothing comes any more once the thread's queue has ended: end the loop as a quit would.
    *message = next.value_or(MSG{nullptr, WM_QUIT, 0, 0, GetTickCount()});
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (message == nullptr || !IsOwnFilter(window)) {
        return FALSE;
    }
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    const auto next = ThreadQueue::Current()->Next({window, filterMin, filterMax, true}, remove, NoWait);
    if (!next) {
        return FALSE;
    }
    *message = *next;
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    const auto record = WindowTable::Instance().Find(message->hwnd);
    if (record == nullptr || !record->owner->IsCurrent()) {
        return 0;
    }
    return record->procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL WaitMessageTimeout(DWORD timeoutMs) {
    std::optional<std::chrono::milliseconds> waitFor;
    if (timeoutMs != INFINITE) {
        waitFor = std::chrono::milliseconds(timeoutMs);
    }
    return ThreadQueue::Current()->WaitForInput(waitFor) ? TRUE : FALSE;
}

void SetQueueWakeHook(QueueWakeHook hook, void* context) {
    ThreadQueue::Current()->SetWakeHook(hook, context);
}

BOOL DrainMessages() {
    const auto queue = ThreadQueue::Current();
    // A thread posting faster than the handlers run must not keep the drain, and the toolkit's loop around
    // it, from ever ending: what other threads post from now on waits for the next drain, which their
    // posts have asked the toolkit for.
    const MessageFilter queuedNow{nullptr, 0, 0, false, queue->BeginDrain()};
    while (const auto next = queue->Next(queuedNow, true, NoWait)) {
        DispatchMessageA(&*next);
    }
    return queue->QuitPending() ? FALSE : TRUE;
}

} // namespace win
