// The engine's messages and message boxes on Qt's GUI thread.
#include "engine/EngineBridge.h"

#include "engine/RecordIO.h"
#include "window/Zorvane.h"
#include "win/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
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

QMessageBox::StandardButtons ButtonsOf(win::UINT type) {
    switch (type & 0x0F) {
    case win::MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case win::MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case win::MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(win::UINT type) {
    switch (type & 0xF0) {
    case win::MB_ICONERROR:
        return QMessageBox::Critical;
    case win::MB_ICONQUESTION:
        return QMessageBox::Question;
    case win::MB_ICONWARNING:
        return QMessageBox::Warning;
    case win::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ResultOf(int button, win::UINT type) {
    switch (button) {
    case QMessageBox::Yes:
        return win::IDYES;
    case QMessageBox::No:
        return win::IDNO;
    case QMessageBox::Cancel:
        return win::IDCANCEL;
    case QMessageBox::Ok:
        return win::IDOK;
    default: // dismissed without a button
        return (type & 0x0F) == win::MB_YESNO ? win::IDNO : win::IDCANCEL;
    }
}

// A modal box; its nested event loop keeps draining the engine's messages.
int ShowQtMessageBox(void*, win::HWND, const char* text, const char* caption, win::UINT type) {
    QMessageBox box(IconOf(type), QString::fromUtf8(caption), QString::fromUtf8(text), ButtonsOf(type));
    box.setWindowModality(Qt::ApplicationModal);
    return ResultOf(box.exec(), type);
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

int ShowMessageBox(const QString& Text, win::UINT Type, const QString& Caption) {
    return win::MessageBoxA(nullptr, Text.toUtf8().constData(), Caption.toUtf8().constData(), Type);
}

void ShowErrorMessage(const QString& Message) {
    ShowMessageBox(Message + QLatin1Char('.'), win::MB_ICONERROR);
}
