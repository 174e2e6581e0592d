// Sent messages and class removal over the layer's window table and thread queues.
#include "WindowTestCalls.h"

#include "ThreadQueue.h"
#include "WindowTable.h"

namespace wintest {

using win::detail::WindowTable;

win::LRESULT SendMessage(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    const auto record = WindowTable::Instance().Find(window);
    if (record == nullptr) {
        return 0;
    }
    if (record->owner->IsCurrent()) {
        return record->procedure(window, message, wParam, lParam);
    }
    const auto result = win::detail::CallOn(*record->owner, [=] {
        // Looked up again: the window may have been destroyed while the call waited.
        const auto live = WindowTable::Instance().Find(window);
        return live != nullptr ? live->procedure(window, message, wParam, lParam) : 0;
    });
    return result.value_or(0);
}

bool UnregisterClass(const char* className) {
    return WindowTable::Instance().Unregister(className);
}

} // namespace wintest
