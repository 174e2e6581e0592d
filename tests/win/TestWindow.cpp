// The test window class.
#include "TestWindow.h"

#include <map>

namespace wintest {

namespace {

// Windows by handle, so that the procedure finds its object; filled by WM_CREATE.
std::mutex registryMutex;
// The pointers are not owned; each object's destructor removes its own entry.
std::map<win::HWND, TestWindow*> registry;

TestWindow* Lookup(win::HWND window) {
    std::lock_guard lock(registryMutex);
    const auto found = registry.find(window);
    return found == registry.end() ? nullptr : found->second;
}

} // namespace

const char* TestWindow::ClassName() {
    return "ZorvaneTestWnd";
}

TestWindow::TestWindow() {
    // Registered once per process: the second registration is refused and that is fine.
    static const bool registered = [] {
        win::WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.lpszClassName = ClassName();
        return win::RegisterClassA(&windowClass) != 0;
    }();
    static_cast<void>(registered);
    // The last argument comes back to Procedure as the lParam of WM_CREATE, which is how the
    // handle gets tied to this object. That message is handled before window_ is assigned.
    window_ = win::CreateWindowExA(0, ClassName(), "", win::WS_POPUPWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                   nullptr, this);
}

// The entry is erased last, so messages sent while the window is being destroyed still reach this
// object. The registry lock is taken only after DestroyWindow returns, because Procedure locks the
// same non-recursive mutex.
TestWindow::~TestWindow() {
    if (win::IsWindow(window_) != win::FALSE) {
        win::DestroyWindow(window_);
    }
    std::lock_guard lock(registryMutex);
    registry.erase(window_);
}

std::vector<ReceivedMessage> TestWindow::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// Works on the copy from Received, which does the locking, so mutex_ must not be held here.
std::vector<win::UINT> TestWindow::Numbers() const {
    std::vector<win::UINT> numbers;
    for (const ReceivedMessage& message : Received()) {
        if (message.message != win::WM_CREATE && message.message != win::WM_DESTROY) {
            numbers.push_back(message.message);
        }
    }
    return numbers;
}

win::LRESULT TestWindow::Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                   win::LPARAM lParam) {
    // Registering before the lookup lets WM_CREATE itself be recorded; a message for an
    // unregistered window gets the default handling.
    if (message == win::WM_CREATE) {
        std::lock_guard lock(registryMutex);
        registry[window] = reinterpret_cast<TestWindow*>(lParam);
    }
    TestWindow* self = Lookup(window);
    return self != nullptr ? self->Receive(message, wParam, lParam)
                           : win::DefWindowProcA(window, message, wParam, lParam);
}

win::LRESULT TestWindow::Receive(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    {
        std::lock_guard lock(mutex_);
        received_.push_back(ReceivedMessage{message, wParam, lParam, std::this_thread::get_id()});
    }
    return handler_ ? handler_(message, wParam, lParam) : 0;
}

void EmptyQueue() {
    win::MSG message{};
    // Messages taken here are dropped, not dispatched.
    while (win::PeekMessageA(&message, nullptr, 0, 0, win::PM_REMOVE) != win::FALSE) {
    }
}

} // namespace wintest
