// Window calls that only the tests make, reached through the layer's own tables: a message sent to a
// window's procedure, and the removal of a window class.
#pragma once

#include "win/Window.h"

namespace wintest {

// Calls the procedure at once when called on the owner thread; from another thread the call is carried to
// the owner, which runs it the next time it looks at its queue, and the caller waits (running calls
// carried to it meanwhile). 0 for a window that does not exist.
win::LRESULT SendMessage(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// False while a window of the class lives, or when no such class is registered.
bool UnregisterClass(const char* className);

} // namespace wintest
