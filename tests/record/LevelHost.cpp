// The tests' host window.
#include "LevelHost.h"

#include "RecordTypes.h"

namespace recordtest {

namespace {

constexpr const char* ClassName = "RecordTestLevelHost";
// One host at a time: the window procedure finds it here.
LevelHost* CurrentHost = nullptr;

} // namespace

LevelHost::LevelHost() {
    win::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &LevelHost::Procedure;
    windowClass.lpszClassName = ClassName;
    win::RegisterClassA(&windowClass); // 0 when an earlier host registered it
    CurrentHost = this;
    window_ = win::CreateWindowExA(0, ClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

LevelHost::~LevelHost() {
    win::DestroyWindow(window_);
    CurrentHost = nullptr;
}

win::LRESULT LevelHost::Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
    if (message == WM_RECORD_LEVEL && CurrentHost != nullptr) {
        CurrentHost->levels_.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        if (CurrentHost->onLevel_) {
            CurrentHost->onLevel_();
        }
        return 0;
    }
    return win::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace recordtest
