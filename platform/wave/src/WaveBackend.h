// Where wave-in and wave-out devices come from: the sound server, or the test backend standing in for it.
#pragma once

#include "WaveInDevice.h"
#include "WaveOutDevice.h"
#include "win/WaveIn.h"

#include <memory>
#include <string>

namespace win {

struct DeviceDescription {
    std::string name;
    WORD channels = 2;
};

class WaveBackend {
public:
    virtual ~WaveBackend() = default;

    // 0 without a server.
    virtual UINT DeviceCount() = 0;
    // MMSYSERR_NODRIVER without a server, MMSYSERR_BADDEVICEID for an unknown device; WAVE_MAPPER is valid.
    virtual MMRESULT Describe(UINT deviceId, DeviceDescription& description) = 0;
    // The format has been checked; the device need not exist yet.
    virtual MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window,
                          std::unique_ptr<WaveInDevice>& device) = 0;
    // The default output, in a checked format; MMSYSERR_NODRIVER without a server.
    virtual MMRESULT OpenOutput(const WAVEFORMATEX& format, HWND window,
                                std::unique_ptr<WaveOutDevice>& device) = 0;
};

// The test backend when it is enabled (by a test, or by ZORVANE_WAVE_BACKEND=test at the first call),
// otherwise the sound server.
WaveBackend& CurrentBackend();

} // namespace win
