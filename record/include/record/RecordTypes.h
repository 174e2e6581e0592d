// The records and messages that cross between the program and libRecord.so, and the types of the eleven
// exported functions. Both sides include this header; it holds no code.
#pragma once

#include "win/Types.h"
#include "win/Window.h"

#include <cstdint>

// Output formats of a recording, and the type of an existing file by its name's ending.
constexpr std::int32_t RECORD_TYPE_WAV = 0;
constexpr std::int32_t RECORD_TYPE_MP3 = 1;
constexpr std::int32_t RECORD_TYPE_WMA = 2;

struct TRecordParams {
    std::int32_t RecordType;
    std::int32_t SampleRate;    // Hz
    std::int32_t Channels;      // 1 or 2
    std::int32_t BufferSize;    // sample frames per capture buffer
    std::uint32_t BufferNumber; // capture buffers
    std::int32_t BitRate;       // kbit/s, MP3 and WMA only
};
static_assert(sizeof(TRecordParams) == 24);

struct TMusicInfo {
    std::int32_t RecordType;
    std::int32_t SampleRate; // Hz
    std::int32_t Channels;
    std::int32_t BitRate;     // kbit/s
    std::int32_t Reserved[3]; // neither side reads or writes them
    std::int32_t Duration;    // ms
};
static_assert(sizeof(TMusicInfo) == 32);

// NUL-terminated UTF-8 texts; each holds at most its size minus one bytes.
struct TSongInfo {
    char Title[256];
    char Artist[256];
    char Album[256];
    char Year[20];
    char Track[20];
    char Genre[20]; // the genre's name
};
static_assert(sizeof(TSongInfo) == 828);

// Posted to the host window: wParam = left peak, lParam = right peak, each 0..32767.
constexpr win::UINT WM_RECORD_LEVEL = win::WM_USER + 200;
// Posted to the playback's window when a playback reached its end by itself.
constexpr win::UINT WM_PLAYBACK_END = win::WM_USER + 300;

namespace win {
struct WAVEHDR;
} // namespace win

// The exports, in the order the program binds them.
using StartRecordProc = win::BOOL (*)(const TRecordParams* params, const char* fileName,
                                      win::BOOL continueExisting, std::int32_t positionMs,
                                      std::int32_t oldLengthMs, std::uint32_t deviceId,
                                      win::HWND notifyWindow);
using StopRecordProc = void (*)();
using PauseRecordProc = void (*)();
using ResumeRecordProc = void (*)();
using IsMusicClosedProc = win::BOOL (*)();
using PlayFileProc = win::BOOL (*)(win::HWND hostWindow, const char* fileName, std::uint32_t startMs,
                                   const TMusicInfo* info);
// waveOut (the HWAVEOUT) and header are wParam and lParam of an MM_WOM_DONE message, passed on unchanged.
using PlayWomDoneProc = std::int32_t (*)(void* waveOut, win::WAVEHDR* header);
using StopPlayProc = win::BOOL (*)();
using CheckFileInfoProc = win::BOOL (*)(const char* fileName, TMusicInfo* info);
using GetSongInfoProc = win::BOOL (*)(const char* fileName, TSongInfo* song);
using SetSongInfoProc = win::BOOL (*)(const char* fileName, const TSongInfo* song);
