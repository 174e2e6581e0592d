// The program's binding of the engine library: one function pointer per export, named like the export and
// filled once by BindRecordLibrary. The rest of the program calls the engine only through these.
#pragma once

#include "record/RecordTypes.h"

extern StartRecordProc StartRecord;
extern StopRecordProc StopRecord;
extern PauseRecordProc PauseRecord;
extern ResumeRecordProc ResumeRecord;
extern IsMusicClosedProc IsMusicClosed;
extern PlayFileProc PlayFile;
extern PlayWomDoneProc PlayWomDone;
extern StopPlayProc StopPlay;
extern CheckFileInfoProc CheckFileInfo;
extern GetSongInfoProc GetSongInfo;
extern SetSongInfoProc SetSongInfo;

// Loads libRecord.so from the running program's folder, which runs the engine's start-up on the calling
// thread (the program's GUI thread), and looks up the eleven exports. Once bound, later calls do nothing;
// the library is never unloaded.
void BindRecordLibrary();

// Why the binding failed, for the program to say at start-up; empty once bound.
const char* RecordLibraryError();
