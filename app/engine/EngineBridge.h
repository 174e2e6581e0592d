// How the engine and the program meet on the GUI thread: engine messages drained from Qt's event loop
// (also inside modal dialogs and message boxes), message boxes shown as Qt boxes, and the main window's
// message window.
#pragma once

#include "dialogs/MessageBoxes.h"
#include "win/Window.h"

#include <QString>
#include <stdexcept>

class TZorvane;

// Installs the queue hook and the message-box handler; call once on the GUI thread before the engine runs.
void InstallEngineBridge();
// Only the queue hook: the GUI thread's engine messages are dispatched from Qt's event loop.
void InstallQueueWake();
// The queue hook itself, for hosts that watch the wakes: called on the posting thread.
void WakeGuiThread(void* Context);

// Loads the engine; when it or one of its entries is missing, says what is missing and returns false.
bool BindEngineLibrary();

// The main window's message window: MM_WOM_DONE, WM_STARTUP, WM_RECORD_LEVEL and WM_PLAYBACK_END go to
// the window's handlers, everything else to the default procedure.
win::HWND CreateMessageWindow(TZorvane* Window);
void DestroyMessageWindow(win::HWND Handle);

// A failure that ends the handler it happens in, as the platform's exceptions do.
class EProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs one handler as the message loop's default handler would: an exception ends the handler, is shown
// in an error box, and the program goes on.
template <typename Handler> void RunHandler(Handler&& Body) {
    try {
        Body();
    } catch (const std::exception& error) {
        ShowErrorMessage(QString::fromUtf8(error.what()));
    }
}
