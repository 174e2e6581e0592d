// The wave-out calls: argument checks, the table of open devices, and the way to each device's backend.
#include "win/WaveOut.h"

#include "DeviceTable.h"
#include "WaveBackend.h"

namespace win {

namespace {

// The highest rate the sound server takes.
constexpr DWORD MaxSampleRate = 384000;
// Together with the rate limit this keeps the byte rate far inside a DWORD: 384000 * 8 channels *
// 4 bytes = 12288000.
constexpr WORD MaxChannels = 8;

// Never destroyed: a reader may still close its device on its own thread while the process exits.
DeviceTable<WaveOutDevice>& Devices() {
    static auto* const table = new DeviceTable<WaveOutDevice>;
    return *table;
}

// The sample sizes are whole bytes, so the division by 8 is exact: 24-bit stereo gives 2 * 24 / 8
// = 6 bytes a frame, and at 48000 Hz 288000 bytes a second.
bool IsPlayableFormat(const WAVEFORMATEX& format) {
    const WORD bits = format.wBitsPerSample;
    const bool pcm =
        format.wFormatTag == WAVE_FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool channels = format.nChannels >= 1 && format.nChannels <= MaxChannels;
    const bool rate = format.nSamplesPerSec > 0 && format.nSamplesPerSec <= MaxSampleRate;
    return pcm && channels && rate && format.nBlockAlign == format.nChannels * bits / 8 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

} // namespace

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR /*instance*/, DWORD flags) {
    if (device == nullptr || format == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    *device = nullptr;
    // WAVE_ALLOWSYNC is accepted but has no effect here; any other bit beside the callback type
    // still fails the next check.
    const DWORD callbackType = flags & ~WAVE_ALLOWSYNC;
    if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_WINDOW) {
        return MMSYSERR_INVALFLAG;
    }
    // callback is read as a window only when the flags say so; with CALLBACK_NULL its value is
    // ignored.
    const HWND window = callbackType == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    if (callbackType == CALLBACK_WINDOW && !IsWindow(window)) {
        return MMSYSERR_INVALPARAM;
    }
    // OpenOutput takes no device number, since it opens the default output, so a caller naming a
    // particular device is refused. This check and the format check come before the backend is
    // asked, so a bad format is reported even without a server.
    if (deviceId != WAVE_MAPPER) {
        return MMSYSERR_BADDEVICEID;
    }
    if (!IsPlayableFormat(*format)) {
        return WAVERR_BADFORMAT;
    }
    // Owns the device until the table takes it over; on an early return whatever it holds is
    // destroyed.
    std::unique_ptr<WaveOutDevice> opened;
    if (const MMRESULT result = CurrentBackend().OpenOutput(*format, window, opened);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    *device = Devices().Insert(std::move(opened));
    PostToCallback(window, MM_WOM_OPEN, *device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithHeader(device, header, headerSize, &WaveOutDevice::Prepare);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithHeader(device, header, headerSize, &WaveOutDevice::Unprepare);
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
    // The queue links the caller's own header through lpNext instead of copying it, so header and
    // data must stay in place until the buffer is done.
    return Devices().WithHeader(device, header, headerSize, &WaveOutDevice::Write);
}

MMRESULT waveOutReset(HWAVEOUT device) {
    return Devices().WithDevice(device, [](WaveOutDevice& open) { return open.Reset(); });
}

MMRESULT waveOutClose(HWAVEOUT device) {
    // As with wave-in, queued buffers make CheckClosable answer WAVERR_STILLPLAYING.
    return Devices().Close(device, MM_WOM_CLOSE);
}

} // namespace win
