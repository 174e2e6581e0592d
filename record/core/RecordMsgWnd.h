// The engine's hidden window of class "RecordMsgWnd": the callback target of the capture device, owned by
// the thread that loaded the library (the host's GUI thread).
#pragma once

#include "win/Types.h"

// Registers the class on the first call and creates the hidden window; none (null) when either failed.
win::HWND CreateRecordMsgWnd();

win::LRESULT RecordMsgWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
