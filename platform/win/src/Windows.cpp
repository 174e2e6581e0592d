// Window classes and windows: registration, creation, destruction and the default procedure.
#include "ThreadQueue.h"
#include "WindowTable.h"
#include "win/Window.h"

namespace win {

using detail::WindowTable;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr) {
        return 0;
    }
    return WindowTable::Instance().Register(windowClass->lpszClassName, windowClass->lpfnWndProc);
}

HWND CreateWindowExA(DWORD, const char* className, const char*, DWORD, int, int, int, int, HWND, HMENU,
                     HINSTANCE, void* param) {
    WindowTable& table = WindowTable::Instance();
    const WNDPROC procedure = table.ProcedureOf(className);
    if (procedure == nullptr) {
        return nullptr;
    }
    const HWND window = table.Add(className, procedure, detail::ThreadQueue::Current());
    // The window is already in the table, so the procedure can use its handle during WM_CREATE.
    // lParam is param itself, not a pointer to a creation structure.
    procedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(param));
    return window;
}

BOOL DestroyWindow(HWND window) {
    WindowTable& table = WindowTable::Instance();
    const auto record = table.Find(window);
    // The order matters: destroying belongs to the owner thread, so it is read only after
    // IsCurrent has confirmed that thread.
    if (record == nullptr || !record->owner->IsCurrent() || record->destroying) {
        return FALSE;
    }
    // Set before the procedure runs, so a DestroyWindow call from within WM_DESTROY returns FALSE
    // instead of sending the message again.
    record->destroying = true;
    record->procedure(window, WM_DESTROY, 0, 0);
    // Removed first: a post racing with this either lands before the drop or finds no window.
    table.Remove(window);
    // The local shared pointer keeps the record, and through it the queue, alive after Remove.
    record->owner->DropMessagesOf(window);
    return TRUE;
}

// Still TRUE while WM_DESTROY is being handled, because DestroyWindow removes the window only
// afterwards.
BOOL IsWindow(HWND window) {
    return WindowTable::Instance().Find(window) != nullptr ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

} // namespace win
