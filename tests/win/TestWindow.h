// Windows for the layer's tests: a class of their own whose procedure records every message it gets (with
// the thread it ran on) and hands it to a function of the test.
#pragma once

#include "win/Window.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wintest {

struct ReceivedMessage {
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
    std::thread::id thread;
};

// Created on and owned by the constructing thread; destroyed with the object when it still lives.
class TestWindow {
public:
    using Handler = std::function<win::LRESULT(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)>;

    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    win::HWND Handle() const { return window_; }
    // Runs after the message was recorded; its result is the procedure's. Set before messages arrive.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    std::vector<ReceivedMessage> Received() const;
    // The numbers received, WM_CREATE and WM_DESTROY left out.
    std::vector<win::UINT> Numbers() const;

    static const char* ClassName();

private:
    static win::LRESULT Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
    win::LRESULT Receive(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    win::HWND window_ = nullptr;
    Handler handler_;
    mutable std::mutex mutex_;
    std::vector<ReceivedMessage> received_;
};

// Takes every message, carried call and quit request left in the calling thread's queue.
void EmptyQueue();

} // namespace wintest
