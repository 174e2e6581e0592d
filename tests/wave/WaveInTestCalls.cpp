// The tests' own wave-in calls over the layer's backend and its table of open devices.
#include "WaveInTestCalls.h"

#include "DeviceName.h"
#include "WaveBackend.h"
#include "WaveInTable.h"

#include <algorithm>

namespace wavetests {

win::MMRESULT GetWaveInCaps(win::UINT deviceId, WaveInCaps* caps) {
    if (caps == nullptr) {
        return win::MMSYSERR_INVALPARAM;
    }
    win::DeviceDescription description;
    if (const win::MMRESULT result = win::CurrentBackend().Describe(deviceId, description);
        result != win::MMSYSERR_NOERROR) {
        return result;
    }
    *caps = WaveInCaps{};
    // The size is that of the array member, 32, so at most 31 bytes of the name and the NUL are
    // stored.
    CopyDeviceName(description.name, caps->name, sizeof caps->name);
    // A source with 6 channels is reported as 2 and one with 0 as 1.
    caps->channels = std::clamp<win::WORD>(description.channels, 1, 2);
    return win::MMSYSERR_NOERROR;
}

win::MMRESULT StopCapture(win::HWAVEIN device) {
    return win::WaveInDevices().WithDevice(device, [](win::WaveInDevice& open) { return open.Stop(); });
}

win::DWORD LostBytes(win::HWAVEIN device) {
    // Only the lambda sets this, and the result of WithDevice is dropped, so the caller gets 0
    // whenever the lambda did not run.
    win::DWORD lost = 0;
    win::WaveInDevices().WithDevice(device, [&lost](win::WaveInDevice& open) {
        lost = open.LostBytes();
        return win::MMSYSERR_NOERROR;
    });
    return lost;
}

} // namespace wavetests
