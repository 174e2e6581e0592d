// Message boxes of the engine, shown at once or held back until the capture handler has returned.
#include "core/EngineMessage.h"

#include "core/EngineState.h"
#include "core/Music.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <deque>
#include <string>

namespace {

constinit thread_local int HoldDepth = 0;
bool ShowingHeld = false;

// GUI thread only. A function-local object, so that it exists before any other static initialiser needs it.
std::deque<std::string>& HeldReports() {
    static std::deque<std::string> reports;
    return reports;
}

int ShowBox(const char* text) {
    return win::MessageBoxA(nullptr, text, RecordAppName, win::MB_OK | win::MB_ICONINFORMATION);
}

} // namespace

EngineMessageHold::EngineMessageHold() {
    ++HoldDepth;
}

EngineMessageHold::~EngineMessageHold() {
    --HoldDepth;
}

void ShowEngineMessage(const char* text) {
    if (HoldDepth == 0) {
        ShowBox(text);
        return;
    }
    HeldReports().emplace_back(text);
    if (HeldReports().size() == 1) {
        win::PostMessageA(RecordMsgWindow, WM_RECORD_SHOW_REPORTS, 0, 0);
    }
}

void ShowHeldEngineMessages() {
    if (ShowingHeld) {
        return;
    }
    struct ShowingScope {
        ShowingScope() { ShowingHeld = true; }
        ~ShowingScope() { ShowingHeld = false; }
    } showing;
    auto& reports = HeldReports();
    while (!reports.empty()) {
        const std::string text = std::move(reports.front());
        reports.pop_front();
        ShowBox(text.c_str());
    }
}
