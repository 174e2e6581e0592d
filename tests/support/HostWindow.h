// A hidden window of the test's own, standing in for the program's main window: what the engine and the
// devices post to it goes to a handler of the test.
#pragma once

#include "win/Window.h"

#include <functional>

namespace testsupport {

// Lives on the thread that dispatches its messages. Several may live at once.
class HostWindow {
public:
    // Gets every message; a message it returns false for goes on to the default window procedure.
    using Handler = std::function<bool(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)>;

    explicit HostWindow(Handler handler);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    win::HWND Handle() const { return window_; }

private:
    static win::LRESULT Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);

    Handler handler_;
    win::HWND window_ = nullptr;
};

} // namespace testsupport
