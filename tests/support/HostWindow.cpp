// The tests' host window: one window class for every host, each window led to its handler by its handle.
#include "HostWindow.h"

#include <map>
#include <mutex>

namespace testsupport {

namespace {

constexpr const char* ClassName = "ZorvaneTestHost";

// Hosts live on any test thread, so the table is shared; a handler runs without the lock held.
std::mutex HostsMutex;
std::map<win::HWND, HostWindow::Handler*> Hosts;

HostWindow::Handler* HandlerOf(win::HWND window) {
    std::lock_guard lock(HostsMutex);
    const auto found = Hosts.find(window);
    return found == Hosts.end() ? nullptr : found->second;
}

} // namespace

HostWindow::HostWindow(Handler handler) : handler_(std::move(handler)) {
    win::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &HostWindow::Procedure;
    windowClass.lpszClassName = ClassName;
    win::RegisterClassA(&windowClass); // 0 when an earlier host registered it
    window_ = win::CreateWindowExA(0, ClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    std::lock_guard lock(HostsMutex);
    Hosts[window_] = &handler_;
}

HostWindow::~HostWindow() {
    {
        std::lock_guard lock(HostsMutex);
        Hosts.erase(window_);
    }
    win::DestroyWindow(window_);
}

win::LRESULT HostWindow::Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam) {
    Handler* handler = HandlerOf(window);
    if (handler != nullptr && *handler && (*handler)(message, wParam, lParam)) {
        return 0;
    }
    return win::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace testsupport
