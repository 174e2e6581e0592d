// Wave-in devices over the sound server: 16-bit PCM capture into caller-owned buffers.
//
// With CALLBACK_WINDOW every finished buffer is posted to the callback window as MM_WIM_DATA
// (wParam = the HWAVEIN, lParam = the WAVEHDR*). Device -1 (WAVE_MAPPER) is the server's default source;
// device i is the i-th source of the list taken once per process (by the server's index, monitors included).
#pragma once

#include "win/Types.h"
#include "win/WaveFormat.h"

namespace win {

struct WaveInDevice;
using HWAVEIN = WaveInDevice*;
using MMRESULT = UINT;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

constexpr DWORD CALLBACK_NULL = 0x00000000u;
constexpr DWORD CALLBACK_WINDOW = 0x00010000u;

constexpr UINT MM_WIM_OPEN = 0x3BE;
constexpr UINT MM_WIM_CLOSE = 0x3BF;
constexpr UINT MM_WIM_DATA = 0x3C0;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

UINT waveInGetNumDevs();

// Only 16-bit PCM, 1 or 2 channels. The callback window receives MM_WIM_OPEN at once.
MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize);
// Buffers are filled in the order they were added.
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize);
// MMSYSERR_NODRIVER once the device was lost (its stream failed or the server went away).
MMRESULT waveInStart(HWAVEIN device);
// Ends capture and returns every queued buffer at once (the partly filled one with its dwBytesRecorded,
// the others with 0), also after the device failed.
MMRESULT waveInReset(HWAVEIN device);
// WAVERR_STILLPLAYING while buffers are queued. Posts MM_WIM_CLOSE.
MMRESULT waveInClose(HWAVEIN device);

} // namespace win
