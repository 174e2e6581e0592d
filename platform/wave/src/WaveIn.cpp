// The wave-in calls: argument checks, the table of open devices, and the way to each device's backend.
#include "win/WaveIn.h"

#include "DeviceName.h"
#include "DeviceTable.h"
#include "WaveBackend.h"
#include "win/Window.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {

// The highest rate the sound server takes.
constexpr DWORD MaxSampleRate = 384000;
// Every 16-bit format at the standard rates, mono and stereo.
constexpr DWORD SixteenBitFormats = 0x000CCCCCu;

// Built on the first call, with the thread-safe initialisation C++ gives a local static. The
// wave-out calls keep a table of their own, so the two kinds of handle are looked up separately.
DeviceTable<WaveInDevice>& Devices() {
    static DeviceTable<WaveInDevice> table;
    return table;
}

bool IsSupportedFormat(const WAVEFORMATEX& format) {
    const bool pcm16 = format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16;
    const bool channels = format.nChannels == 1 || format.nChannels == 2;
    const bool rate = format.nSamplesPerSec > 0 && format.nSamplesPerSec <= MaxSampleRate;
    // The derived fields must agree with the basic ones: 44100 Hz in stereo needs a block align of
    // 2 * 2 = 4 and 44100 * 4 = 176400 bytes per second. At the highest rate the product is
    // 1536000, far inside a DWORD.
    return pcm16 && channels && rate && format.nBlockAlign == format.nChannels * 2 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

} // namespace

UINT waveInGetNumDevs() {
    return CurrentBackend().DeviceCount();
}

MMRESULT waveInGetDevCapsA(UINT deviceId, WAVEINCAPSA* caps, UINT capsSize) {
    if (caps == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    DeviceDescription description;
    // Describe also checks the device id, so an unknown device or an absent server ends the call
    // before caps is touched.
    if (const MMRESULT result = CurrentBackend().Describe(deviceId, description);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    // Zeroed first, so fields not set below reach the caller as zeros, not as leftover stack
    // bytes.
    WAVEINCAPSA full{};
    CopyDeviceName(description.name, full.szPname, sizeof full.szPname);
    full.dwFormats = SixteenBitFormats;
    // Kept to what IsSupportedFormat accepts: a source with 6 channels is reported as 2, one with
    // 0 as 1.
    full.wChannels = std::clamp<WORD>(description.channels, 1, 2);
    // Callers may pass a shorter record; they get its first bytes.
    std::memcpy(caps, &full, std::min<std::size_t>(capsSize, sizeof full));
    return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR /*instance*/, DWORD flags) {
    if (device == nullptr || format == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    *device = nullptr;
    // The flags are compared whole, so a valid callback type with any extra bit set is refused
    // too. From here on, a failed open leaves the caller's handle null.
    if (flags != CALLBACK_NULL && flags != CALLBACK_WINDOW) {
        return MMSYSERR_INVALFLAG;
    }
    const HWND window = flags == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    if (flags == CALLBACK_WINDOW && !IsWindow(window)) {
        return MMSYSERR_INVALPARAM;
    }
    WaveBackend& backend = CurrentBackend();
    DeviceDescription description;
    // Only the result matters here. Asking before the format check means that a bad device id is
    // reported as such even when the format is bad as well.
    if (const MMRESULT result = backend.Describe(deviceId, description); result != MMSYSERR_NOERROR) {
        return result;
    }
    if (!IsSupportedFormat(*format)) {
        return WAVERR_BADFORMAT;
    }
    std::unique_ptr<WaveInDevice> opened;
    if (const MMRESULT result = backend.Open(deviceId, *format, window, opened); result != MMSYSERR_NOERROR) {
        return result;
    }
    *device = Devices().Insert(std::move(opened));
    // Posted after the insertion because the message carries the new handle.
    PostToCallback(window, MM_WIM_OPEN, *device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithHeader(device, header, headerSize, &WaveInDevice::Prepare);
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithHeader(device, header, headerSize, &WaveInDevice::Unprepare);
}

MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithHeader(device, header, headerSize, &WaveInDevice::Add);
}

MMRESULT waveInStart(HWAVEIN device) {
    // Starting a device that is already capturing succeeds without reaching the backend, so its
    // clock is not restarted.
    return Devices().WithDevice(device, [](WaveInDevice& open) { return open.Start(); });
}

MMRESULT waveInStop(HWAVEIN device) {
    // A partly filled head buffer goes back to the caller; untouched buffers stay queued for the
    // next start.
    return Devices().WithDevice(device, [](WaveInDevice& open) { return open.Stop(); });
}

MMRESULT waveInReset(HWAVEIN device) {
    // Unlike a stop, this hands back every queued buffer, which leaves the queue empty as
    // CheckClosable demands.
    return Devices().WithDevice(device, [](WaveInDevice& open) { return open.Reset(); });
}

MMRESULT waveInClose(HWAVEIN device) {
    return Devices().Close(device, MM_WIM_CLOSE);
}

DWORD waveInGetLostBytes(HWAVEIN device) {
    // The result of WithDevice is dropped, so 0 is also the answer when the lambda never runs.
    DWORD lost = 0;
    Devices().WithDevice(device, [&lost](WaveInDevice& open) {
        lost = open.LostBytes();
        return MMSYSERR_NOERROR;
    });
    return lost;
}

} // namespace win
