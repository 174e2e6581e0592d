// The decoder's hidden window: class, creation and window procedure.
#include "decoder/DecoderWindow.h"

#include "decoder/DecoderState.h"
#include "win/Window.h"

namespace {

constexpr const char* ClassName = "mp3decmsgwnd";
constexpr win::DWORD WS_EX_TOOLWINDOW = 0x00000080u;
constexpr win::DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;

bool RegisterDecoderWindowClass(win::HINSTANCE instance) {
    static bool registered = false;
    if (!registered) {
        win::WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Mp3DecMsgWndProc;
        windowClass.hInstance = instance;
        windowClass.hbrBackground = reinterpret_cast<win::HBRUSH>(std::uintptr_t{1});
        windowClass.lpszClassName = ClassName;
        registered = win::RegisterClassA(&windowClass) != 0;
    }
    return registered;
}

} // namespace

win::HWND CreateDecoderWindow(win::HINSTANCE instance) {
    if (!RegisterDecoderWindowClass(instance)) {
        return nullptr;
    }
    // Never shown: nothing draws in this layer, so it needs no hiding either.
    return win::CreateWindowExA(WS_EX_TOOLWINDOW, ClassName, ClassName, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, instance, nullptr);
}

win::LRESULT Mp3DecMsgWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    // Nothing may leave a window procedure: the dispatch loop belongs to the host.
    try {
        switch (message) {
        case WM_DECODER_EOF:
            // During a probe and after a refusal the end changes nothing.
            if (!DecoderHold && DecoderSink.load() != nullptr) {
                EndConversion();
            }
            break;
        case WM_DECODER_ABORT:
            EndConversion();
            break;
        default:
            break;
        }
    } catch (...) {
    }
    return win::DefWindowProcA(window, message, wParam, lParam);
}
