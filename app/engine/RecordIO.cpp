// Binding libRecord.so at run time: dlopen from the executable's own folder, then the eleven names.
#include "engine/RecordIO.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Until the engine is bound, its features are refused: nothing starts, nothing runs, no file is read.
namespace unbound {
win::BOOL StartRecord(const TRecordParams*, const char*, win::BOOL, std::int32_t, std::int32_t, std::uint32_t,
                      win::HWND) {
    return win::FALSE;
}
void Nothing() {}
win::BOOL IsMusicClosed() {
    return win::TRUE;
}
win::BOOL PlayFile(win::HWND, const char*, std::uint32_t, const TMusicInfo*) {
    return win::FALSE;
}
std::int32_t PlayWomDone(void*, win::WAVEHDR*) {
    return 0;
}
win::BOOL StopPlay() {
    return win::TRUE;
}
win::BOOL CheckFileInfo(const char*, TMusicInfo*) {
    return win::FALSE;
}
win::BOOL GetSongInfo(const char*, TSongInfo*) {
    return win::FALSE;
}
win::BOOL SetSongInfo(const char*, const TSongInfo*) {
    return win::FALSE;
}
} // namespace unbound

} // namespace

StartRecordProc StartRecord = unbound::StartRecord;
StopRecordProc StopRecord = unbound::Nothing;
PauseRecordProc PauseRecord = unbound::Nothing;
ResumeRecordProc ResumeRecord = unbound::Nothing;
IsMusicClosedProc IsMusicClosed = unbound::IsMusicClosed;
PlayFileProc PlayFile = unbound::PlayFile;
PlayWomDoneProc PlayWomDone = unbound::PlayWomDone;
StopPlayProc StopPlay = unbound::StopPlay;
CheckFileInfoProc CheckFileInfo = unbound::CheckFileInfo;
GetSongInfoProc GetSongInfo = unbound::GetSongInfo;
SetSongInfoProc SetSongInfo = unbound::SetSongInfo;

namespace {

std::string BindError = "The engine library has not been loaded yet.";
bool Bound = false;

// A missing entry keeps its refusing stand-in.
template <typename Proc> bool BindExport(void* library, const char* name, Proc& proc) {
    void* address = dlsym(library, name);
    if (address != nullptr) {
        proc = reinterpret_cast<Proc>(address);
    }
    return address != nullptr;
}

// Binds the exports in their order; the name of the first one missing, or null.
const char* BindExports(void* library) {
    const char* missing = nullptr;
    const auto bind = [&](const char* name, auto& proc) {
        if (missing == nullptr && !BindExport(library, name, proc)) {
            missing = name;
        }
    };
    bind("StartRecord", StartRecord);
    bind("StopRecord", StopRecord);
    bind("PauseRecord", PauseRecord);
    bind("ResumeRecord", ResumeRecord);
    bind("IsMusicClosed", IsMusicClosed);
    bind("PlayFile", PlayFile);
    bind("PlayWomDone", PlayWomDone);
    bind("StopPlay", StopPlay);
    bind("CheckFileInfo", CheckFileInfo);
    bind("GetSongInfo", GetSongInfo);
    bind("SetSongInfo", SetSongInfo);
    return missing;
}

std::string LibraryPath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return (program.parent_path() / "libRecord.so").string();
}

} // namespace

void BindRecordLibrary() {
    if (Bound) {
        return;
    }
    const std::string path = LibraryPath();
    if (path.empty()) {
        BindError = "The program's own folder cannot be found (/proc/self/exe).";
        return;
    }
    // Never closed: the engine's windows, threads and devices live until the process ends.
    void* library = dlopen(path.c_str(), RTLD_NOW);
    if (library == nullptr) {
        const char* reason = dlerror();
        BindError = "The engine library cannot be loaded: " + std::string(reason != nullptr ? reason : path);
        return;
    }
    if (const char* missing = BindExports(library)) {
        BindError = "The engine library " + path + " lacks the function " + missing + ".";
        return;
    }
    BindError.clear();
    Bound = true;
}

const char* RecordLibraryError() {
    return BindError.c_str();
}
