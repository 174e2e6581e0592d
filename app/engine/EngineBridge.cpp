// The engine's messages on Qt's GUI thread, and the handler of every message box.
#include "engine/EngineBridge.h"

#include "dialogs/MessageBoxes.h"
#include "engine/RecordIO.h"
#include "win/MessageBox.h"
#include "window/Zorvane.h"

#include <QApplication>
#include <unordered_map>

namespace {

constexpr const char* MessageWindowClass = "ZorvaneMainWnd";

std::unordered_map<win::HWND, TZorvane*>& Windows() {
    static std::unordered_map<win::HWND, TZorvane*> windows;
    return windows;
}

// A quit request ends the loop with its exit code, without closing the windows first: the quit after a
// command-line recording writes no settings.
void DrainGuiQueue() {
    if (win::DrainMessages()) {
        return;
    }
    win::MSG quit{};
    if (win::PeekMessageA(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE)) {
        QCoreApplication::exit(static_cast<int>(quit.wParam));
    }
}

win::LRESULT MessageWindowProc(win::HWND handle, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    auto it = Windows().find(handle);
    if (it == Windows().end()) {
        return win::DefWindowProcA(handle, message, wParam, lParam);
    }
    TZorvane* window = it->second;
    switch (message) {
    case MM_WOM_DONE:
        RunHandler([&] { window->MMWomDone(wParam, lParam); });
        return 0;
    case WM_STARTUP:
        RunHandler([&] { window->WMStartUp(); });
        return 0;
    case WM_RECORD_LEVEL:
        RunHandler([&] { window->WMRecordLevel(wParam, lParam); });
        return 0;
    case WM_PLAYBACK_END:
        RunHandler([&] { window->WMPlaybackEnd(); });
        return 0;
    default:
        return win::DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

void WakeGuiThread(void*) {
    QMetaObject::invokeMethod(qApp, DrainGuiQueue, Qt::QueuedConnection);
}

void InstallQueueWake() {
    win::SetQueueWakeHook(WakeGuiThread, nullptr);
}

void InstallEngineBridge() {
    InstallQueueWake();
    win::SetMessageBoxHandler(ShowQtMessageBox, nullptr);
}

bool BindEngineLibrary() {
    BindRecordLibrary();
    const char* error = RecordLibraryError();
    if (error != nullptr && *error != '\0') {
        ShowErrorMessage(QString::fromUtf8(error));
        return false;
    }
    return true;
}

win::HWND CreateMessageWindow(TZorvane* Window) {
    static const bool registered = [] {
        win::WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = MessageWindowProc;
        windowClass.lpszClassName = MessageWindowClass;
        return win::RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    win::HWND handle = win::CreateWindowExA(0, MessageWindowClass, "Zorvane", 0, 0, 0, 0, 0, nullptr, nullptr,
                                            nullptr, nullptr);
    if (handle != nullptr) {
        Windows()[handle] = Window;
    }
    return handle;
}

void DestroyMessageWindow(win::HWND Handle) {
    Windows().erase(Handle);
    win::DestroyWindow(Handle);
}
