// Wave-out devices over the sound server: PCM playback from caller-owned buffers.
//
// With CALLBACK_WINDOW the callback window receives MM_WOM_OPEN at the open, MM_WOM_DONE for every buffer the
// device is done with (wParam = the HWAVEOUT, lParam = the WAVEHDR*), played or reset, in the order they were
// written, and MM_WOM_CLOSE at the close. The calls may come from any thread. Device -1 (WAVE_MAPPER) is the
// server's default sink, the only output device. A buffer is done once the server has taken all of it;
// what the server still holds when the device is closed is played out, unless a reset dropped it.
#pragma once

#include "win/WaveIn.h"

namespace win {

struct WaveOutDevice;
using HWAVEOUT = WaveOutDevice*;

constexpr DWORD WAVE_ALLOWSYNC = 0x0002u;

constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WOM_DONE = 0x3BD;

constexpr MMRESULT WAVERR_SYNC = 35;

// PCM of 8, 16, 24 or 32 bits, 1 to 8 channels; other formats give WAVERR_BADFORMAT. Flags: CALLBACK_NULL or
// CALLBACK_WINDOW, either with WAVE_ALLOWSYNC. MMSYSERR_NODRIVER without a server.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// WAVERR_STILLPLAYING while the buffer is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Queues a prepared buffer behind the others. MMSYSERR_NODRIVER once the device was lost (its stream failed
// or the server went away); the buffers queued then have come back.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Stops at once and returns every queued buffer unplayed, in order; what the server holds is dropped.
MMRESULT waveOutReset(HWAVEOUT device);
// WAVERR_STILLPLAYING while buffers are queued. Posts MM_WOM_CLOSE.
MMRESULT waveOutClose(HWAVEOUT device);

} // namespace win
