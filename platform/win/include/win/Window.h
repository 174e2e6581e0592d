// Window classes, hidden windows and per-thread message queues.
//
// A window belongs to the thread that created it; PostMessage may be called from any thread and the
// message is dispatched on the owner thread by its message loop (GetMessage/PeekMessage + DispatchMessage)
// or, in the Qt program, by the queue hook that drains the GUI thread's queue from Qt's event loop.
#pragma once

#include "win/Types.h"

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

inline const HICON IDI_APPLICATION = nullptr;
inline const HCURSOR IDC_ARROW = nullptr;
inline const HBRUSH WHITE_BRUSH = nullptr;

// Returns 0 when the class name is empty or already registered.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// Creates a window of a registered class, owned by the calling thread; sends WM_CREATE to its procedure.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Only the owner thread destroys a window; queued messages for it are dropped.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for the window's owner thread. FALSE when the window does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the procedure at once when called on the owner thread; from another thread it waits for the owner.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Message filters: window null means every window of the thread; min and max 0 mean every message.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT DispatchMessageA(const MSG* message);

// The hook through which a GUI toolkit's event loop learns that the calling thread's queue has messages.
// It is called on the posting thread, at most once until the owner thread has drained its queue.
using QueueWakeHook = void (*)(void* context);
void SetQueueWakeHook(QueueWakeHook hook, void* context);
// Dispatches every message queued for the calling thread, also those posted while it runs.
// Returns FALSE when it met WM_QUIT (which stays queued for the toolkit to see).
BOOL DrainMessages();

} // namespace win
