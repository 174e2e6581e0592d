// The application object and the library's start-up.
#include "core/RecordApp.h"

#include "core/EngineState.h"
#include "core/RecordMsgWnd.h"

CRecordApp::CRecordApp() {
    // An exception here would abort the host's dlopen; without the window the library still loads.
    try {
        InitInstance();
    } catch (...) {
    }
}

win::BOOL CRecordApp::InitInstance() {
    if (RecordMsgWindow == nullptr) {
        RecordMsgWindow = CreateRecordMsgWnd();
    }
    RecordingActive = false;
    CaptureBuffers.clear();
    return win::TRUE;
}

CRecordApp theApp;
