// The hidden window's class, creation and window procedure.
#include "core/RecordMsgWnd.h"

#include "core/Capture.h"
#include "core/EngineMessage.h"
#include "win/Window.h"

namespace {

constexpr const char* ClassName = "RecordMsgWnd";

bool RegisterRecordMsgWndClass() {
    static const bool registered = [] {
        win::WNDCLASSA windowClass{};
        windowClass.style = win::CS_HREDRAW | win::CS_VREDRAW;
        windowClass.lpfnWndProc = RecordMsgWndProc;
        windowClass.hIcon = win::IDI_APPLICATION;
        windowClass.hCursor = win::IDC_ARROW;
        windowClass.hbrBackground = win::WHITE_BRUSH;
        windowClass.lpszClassName = ClassName;
        return win::RegisterClassA(&windowClass) != 0;
    }();
    return registered;
}

} // namespace

win::HWND CreateRecordMsgWnd() {
    if (!RegisterRecordMsgWndClass()) {
        return nullptr;
    }
    return win::CreateWindowExA(0, ClassName, "", win::WS_POPUPWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
}

win::LRESULT RecordMsgWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    // Nothing may leave a window procedure: the dispatch loop belongs to the host.
    try {
        switch (message) {
        case win::MM_WIM_DATA:
            OnCaptureData(reinterpret_cast<win::HWAVEIN>(wParam), reinterpret_cast<win::WAVEHDR*>(lParam));
            break;
        case WM_RECORD_SHOW_REPORTS:
            ShowHeldEngineMessages();
            return 0;
        default:
            break;
        }
    } catch (...) {
    }
    return win::DefWindowProcA(window, message, wParam, lParam);
}
