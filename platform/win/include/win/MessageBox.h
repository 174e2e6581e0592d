// Modal message boxes, shown by a host-installed handler on the host's GUI thread.
#pragma once

#include "win/Types.h"

namespace win {

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the box modally and returns the button chosen. The handler runs on the thread that installed it
// and must keep dispatching that thread's messages while the box is open (a nested modal loop).
using MessageBoxHandler = int (*)(void* context, HWND owner, const char* text, const char* caption,
                                  UINT type);

// Installs the handler for the process, bound to the calling thread; null restores the default, which
// writes the text to stderr and returns IDOK.
void SetMessageBoxHandler(MessageBoxHandler handler, void* context);

// On the handler's thread the handler is called directly; on any other thread the call is carried to the
// handler's thread through its message queue and the caller waits for the answer.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

} // namespace win
