// Wave-in calls that only the tests make, reached through the layer's backend and its table of open
// devices: a device's name and channels, a pause of capture, and the bytes the server reported lost.
#pragma once

#include "win/WaveIn.h"

#include <cstddef>

namespace wavetests {

// Names are cut to the field of the mixer's capabilities record, so that the two device lists compare.
constexpr std::size_t DeviceNameSize = 32;

struct WaveInCaps {
    char name[DeviceNameSize];
    win::WORD channels; // 1 or 2
};

// MMSYSERR_INVALPARAM for a null record; MMSYSERR_BADDEVICEID for an unknown device, MMSYSERR_NODRIVER
// without a server. WAVE_MAPPER is valid.
win::MMRESULT GetWaveInCaps(win::UINT deviceId, WaveInCaps* caps);
// Pauses capture: the buffer being filled comes back with what it holds; the empty ones stay queued.
win::MMRESULT StopCapture(win::HWAVEIN device);
// Bytes the server reported lost (holes in the stream) since the device was opened.
win::DWORD LostBytes(win::HWAVEIN device);

} // namespace wavetests
