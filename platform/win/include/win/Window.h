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

// Creates a window of a registered class, owned by the calling thread; sends WM_CREATE to its procedure
// with param as lParam (the result is not examined). Null for a class that is not registered.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Only the owner thread destroys a window: WM_DESTROY is sent, then queued messages for it are dropped
// and its handle is dead. A window also dies with its owner thread.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for the window's owner thread. FALSE when the window does not exist or its owner thread
// has ended.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Message filters: window null means every window of the thread; min and max 0 mean every message.
// Messages come in the order they were posted. A quit request comes only when no other message that the
// filter admits is queued, and only to a filter without a window whose range holds WM_QUIT, so that a
// loop removing messages of one number never takes it.
// GetMessageA waits for a message: FALSE for WM_QUIT, -1 for a window that is not the thread's.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT DispatchMessageA(const MSG* message);
// Waits until the calling thread's queue holds a message or a carried call (a quit request does not
// count), or timeoutMs (INFINITE of win/Sync.h: no limit) passed. TRUE when something is there.
BOOL WaitMessageTimeout(DWORD timeoutMs);

// The hook through which a GUI toolkit's event loop learns that the calling thread's queue has messages,
// so that it schedules DrainMessages on that thread. It is called on the posting thread when a message
// arrives and no wake is pending; the wake stays pending until the next DrainMessages starts. Installing
// it with messages already queued calls it at once. A message box shown on this thread while messages
// wait (a handler inside a drain) arms one more wake, since the box's own loop only drains when woken.
using QueueWakeHook = void (*)(void* context);
void SetQueueWakeHook(QueueWakeHook hook, void* context);
// Dispatches every message queued for the calling thread, also those that its handlers post meanwhile, and
// runs the calls carried to it. It ends at a message that another thread posted after it began, so that a
// thread posting faster than the handlers run cannot keep it from ending; that message has called the wake
// hook, and WaitMessageTimeout sees it. Re-entrant: a handler may drain again inside its own modal loop.
// Returns FALSE when a quit request is pending (it stays queued for the toolkit to see).
BOOL DrainMessages();

} // namespace win
