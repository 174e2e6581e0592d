// The wave-in calls: argument checks, the table of open devices, and the way to each device's backend.
#include "win/WaveIn.h"

#include "WaveBackend.h"
#include "WaveInTable.h"
#include "win/Window.h"

namespace win {

// Never destroyed: a capture may still be returning buffers on its own thread while the process exits.
DeviceTable<WaveInDevice>& WaveInDevices() {
    // The first call builds the table, once even when several threads arrive together. The static
    // holds only a pointer, so no destructor runs at exit.
    static auto* const table = new DeviceTable<WaveInDevice>;
    return *table;
}

namespace {

// The highest rate the sound server takes.
constexpr DWORD MaxSampleRate = 384000;

// Both derived fields must agree with the rest: 44100 Hz stereo needs nBlockAlign 2 * 2 = 4 and
// nAvgBytesPerSec 44100 * 4 = 176400. cbSize is not looked at.
bool IsSupportedFormat(const WAVEFORMATEX& format) {
    const bool pcm16 = format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16;
    const bool channels = format.nChannels == 1 || format.nChannels == 2;
    const bool rate = format.nSamplesPerSec > 0 && format.nSamplesPerSec <= MaxSampleRate;
    return pcm16 && channels && rate && format.nBlockAlign == format.nChannels * 2 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

} // namespace

UINT waveInGetNumDevs() {
    return CurrentBackend().DeviceCount();
}

MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR /*instance*/, DWORD flags) {
    if (device == nullptr || format == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    *device = nullptr;
    // From here on every failure leaves *device null. The flags must match exactly, so one extra
    // bit is refused.
    if (flags != CALLBACK_NULL && flags != CALLBACK_WINDOW) {
        return MMSYSERR_INVALFLAG;
    }
    const HWND window = flags == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    if (flags == CALLBACK_WINDOW && !IsWindow(window)) {
        return MMSYSERR_INVALPARAM;
    }
    WaveBackend& backend = CurrentBackend();
    DeviceDescription description;
    // Asked before the format check, so a missing server or an unknown device is reported ahead of
    // WAVERR_BADFORMAT.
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
    *device = WaveInDevices().Insert(std::move(opened));
    // Sent only after the device is in the table and *device is written, so a window on another
    // thread may use the handle as soon as the message arrives.
    PostToCallback(window, MM_WIM_OPEN, *device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return WaveInDevices().WithHeader(device, header, headerSize, &WaveInDevice::Prepare);
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return WaveInDevices().WithHeader(device, header, headerSize, &WaveInDevice::Unprepare);
}

MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    // Add refuses a header that is unprepared, already queued or smaller than one frame, in that
    // order, before the backend has its say.
    return WaveInDevices().WithHeader(device, header, headerSize, &WaveInDevice::Add);
}

MMRESULT waveInStart(HWAVEIN device) {
    // Starting a device that already captures succeeds and changes nothing; after a failed start
    // the call can be repeated.
    return WaveInDevices().WithDevice(device, [](WaveInDevice& open) { return open.Start(); });
}

MMRESULT waveInReset(HWAVEIN device) {
    // Capture ends before the queue is emptied, so the data the backend still holds reaches the
    // buffers first.
    return WaveInDevices().WithDevice(device, [](WaveInDevice& open) { return open.Reset(); });
}

MMRESULT waveInClose(HWAVEIN device) {
    // CheckClosable answers WAVERR_STILLPLAYING while buffers are queued, so a caller with buffers
    // outstanding resets first.
    return WaveInDevices().Close(device, MM_WIM_CLOSE);
}

} // namespace win
