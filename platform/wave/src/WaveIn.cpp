// The wave-in calls: argument checks, the table of open devices, and the way to each device's backend.
#include "win/WaveIn.h"

#include "DeviceName.h"
#include "WaveBackend.h"
#include "win/Window.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace win {

namespace {

// The highest rate the sound server takes.
constexpr DWORD MaxSampleRate = 384000;
// Every 16-bit format at the standard rates, mono and stereo.
constexpr DWORD SixteenBitFormats = 0x000CCCCCu;

// What becomes of a device after a call that succeeded.
enum class After { Keep, Close };

// The open devices. A handle is valid while its device is in the table; each call holds the table's lock
// for its whole length, so a device is never destroyed while another thread is using it.
class DeviceTable {
public:
    // Runs action with the device's lock held. After::Close destroys the device when the action succeeded,
    // without its own lock held: a device takes it to tear its stream down.
    template <typename Action>
    MMRESULT WithDevice(HWAVEIN handle, Action&& action, After after = After::Keep) {
        std::lock_guard guard(mutex_);
        const auto found = std::find_if(
            devices_.begin(), devices_.end(),
            [handle](const std::unique_ptr<WaveInDevice>& device) { return device.get() == handle; });
        if (found == devices_.end()) {
            return MMSYSERR_INVALHANDLE;
        }
        MMRESULT result = MMSYSERR_NOERROR;
        {
            std::lock_guard deviceGuard(**found);
            result = action(**found);
        }
        if (after == After::Close && result == MMSYSERR_NOERROR) {
            devices_.erase(found);
        }
        return result;
    }

    HWAVEIN Insert(std::unique_ptr<WaveInDevice> device) {
        std::lock_guard guard(mutex_);
        devices_.push_back(std::move(device));
        return devices_.back().get();
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<WaveInDevice>> devices_;
};

DeviceTable& Devices() {
    static DeviceTable table;
    return table;
}

bool IsSupportedFormat(const WAVEFORMATEX& format) {
    const bool pcm16 = format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16;
    const bool channels = format.nChannels == 1 || format.nChannels == 2;
    const bool rate = format.nSamplesPerSec > 0 && format.nSamplesPerSec <= MaxSampleRate;
    return pcm16 && channels && rate && format.nBlockAlign == format.nChannels * 2 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

bool IsHeader(const WAVEHDR* header, UINT headerSize) {
    return header != nullptr && headerSize >= sizeof(WAVEHDR);
}

void Post(HWND window, UINT message, HWAVEIN device) {
    if (window != nullptr) {
        PostMessageA(window, message, reinterpret_cast<WPARAM>(device), 0);
    }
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
    if (const MMRESULT result = CurrentBackend().Describe(deviceId, description);
        result != MMSYSERR_NOERROR) {
        return result;
    }
    WAVEINCAPSA full{};
    CopyDeviceName(description.name, full.szPname, sizeof full.szPname);
    full.dwFormats = SixteenBitFormats;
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
    if (flags != CALLBACK_NULL && flags != CALLBACK_WINDOW) {
        return MMSYSERR_INVALFLAG;
    }
    const HWND window = flags == CALLBACK_WINDOW ? reinterpret_cast<HWND>(callback) : nullptr;
    if (flags == CALLBACK_WINDOW && !IsWindow(window)) {
        return MMSYSERR_INVALPARAM;
    }
    WaveBackend& backend = CurrentBackend();
    DeviceDescription description;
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
    Post(window, MM_WIM_OPEN, *device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithDevice(device, [=](WaveInDevice& open) {
        return IsHeader(header, headerSize) ? open.Prepare(*header) : MMSYSERR_INVALPARAM;
    });
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithDevice(device, [=](WaveInDevice& open) {
        return IsHeader(header, headerSize) ? open.Unprepare(*header) : MMSYSERR_INVALPARAM;
    });
}

MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
    return Devices().WithDevice(device, [=](WaveInDevice& open) {
        return IsHeader(header, headerSize) ? open.Add(*header) : MMSYSERR_INVALPARAM;
    });
}

MMRESULT waveInStart(HWAVEIN device) {
    return Devices().WithDevice(device, [](WaveInDevice& open) { return open.Start(); });
}

MMRESULT waveInStop(HWAVEIN device) {
    return Devices().WithDevice(device, [](WaveInDevice& open) { return open.Stop(); });
}

MMRESULT waveInReset(HWAVEIN device) {
    return Devices().WithDevice(device, [](WaveInDevice& open) { return open.Reset(); });
}

MMRESULT waveInClose(HWAVEIN device) {
    HWND window = nullptr;
    const MMRESULT result = Devices().WithDevice(
        device,
        [&window](WaveInDevice& open) {
            window = open.Window();
            return open.CheckClosable();
        },
        After::Close);
    if (result == MMSYSERR_NOERROR) {
        Post(window, MM_WIM_CLOSE, device);
    }
    return result;
}

DWORD waveInGetLostBytes(HWAVEIN device) {
    DWORD lost = 0;
    Devices().WithDevice(device, [&lost](WaveInDevice& open) {
        lost = open.LostBytes();
        return MMSYSERR_NOERROR;
    });
    return lost;
}

} // namespace win
