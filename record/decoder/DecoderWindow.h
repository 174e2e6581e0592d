// The hidden window "mp3decmsgwnd": it receives the component's end-of-file message and the engine's own
// abort message, on the GUI thread that created it.
#pragma once

#include "win/Types.h"

// Registers the class once and creates the window, owned by the calling thread; none when either failed.
win::HWND CreateDecoderWindow(win::HINSTANCE instance);

win::LRESULT Mp3DecMsgWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
