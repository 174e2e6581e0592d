// CRecordApp: the library's application object. Its one instance, theApp, runs InitInstance while the
// library is being loaded, on the loading thread, which thereby becomes the engine's GUI thread.
#pragma once

#include "win/Types.h"

class CRecordApp {
public:
    CRecordApp();
    CRecordApp(const CRecordApp&) = delete;
    CRecordApp& operator=(const CRecordApp&) = delete;

    // Creates the hidden window; TRUE even when that failed, so that the library still loads.
    win::BOOL InitInstance();
};

extern CRecordApp theApp;
