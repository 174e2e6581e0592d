// The engine's message boxes, and the hold-back that keeps them out of the capture handler: a box opened
// there would run a modal loop that dispatches the next captured buffer into the same handler.
#pragma once

#include "win/Types.h"
#include "win/Window.h"

// Caption of every message box of the engine: the library's application name.
constexpr const char* RecordAppName = "Record";

// Posted to the hidden window when held-back reports wait to be shown.
constexpr win::UINT WM_RECORD_SHOW_REPORTS = win::WM_USER + 1;

// While one exists on a thread, ShowEngineMessage on that thread queues its text and posts
// WM_RECORD_SHOW_REPORTS to the hidden window instead of showing a box.
class EngineMessageHold {
public:
    EngineMessageHold();
    EngineMessageHold(const EngineMessageHold&) = delete;
    EngineMessageHold& operator=(const EngineMessageHold&) = delete;
    ~EngineMessageHold();
};

// Shows the held-back reports one after the other, on the GUI thread. A call made while those boxes are
// open returns at once; the running call shows what was added meanwhile.
void ShowHeldEngineMessages();
