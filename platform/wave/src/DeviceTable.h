// What the wave-in and wave-out calls share: the table of open devices, the header checks and the messages
// posted to a device's callback window.
#pragma once

#include "win/WaveIn.h"
#include "win/Window.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace win {

// Posts message (wParam = the device, lParam = the header or 0) when the device has a callback window.
inline void PostToCallback(HWND window, UINT message, const void* device, const WAVEHDR* header = nullptr) {
    if (window != nullptr) {
        PostMessageA(window, message, reinterpret_cast<WPARAM>(device), reinterpret_cast<LPARAM>(header));
    }
}

// What becomes of a device after a call that succeeded.
enum class After { Keep, Close };

// The open devices of one direction. A handle is valid while its device is in the table; each call holds
// the table's lock for its whole length, so a device is never destroyed while another thread is using it.
template <typename Device> class DeviceTable {
public:
    // Runs action with the device's lock held. After::Close destroys the device when the action succeeded,
    // without its own lock held: a device takes it to tear its stream down.
    template <typename Action>
    MMRESULT WithDevice(const Device* handle, Action&& action, After after = After::Keep) {
        std::lock_guard guard(mutex_);
        const auto found =
            std::find_if(devices_.begin(), devices_.end(),
                         [handle](const std::unique_ptr<Device>& device) { return device.get() == handle; });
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

    // A header call of the device: the header is checked first.
    MMRESULT WithHeader(const Device* handle, WAVEHDR* header, UINT headerSize,
                        MMRESULT (Device::*call)(WAVEHDR&)) {
        return WithDevice(handle, [=](Device& open) {
            return header != nullptr && headerSize >= sizeof(WAVEHDR) ? (open.*call)(*header)
                                                                      : MMSYSERR_INVALPARAM;
        });
    }

    // Closes the device unless buffers are still queued, then posts closeMessage to its callback window.
    MMRESULT Close(const Device* handle, UINT closeMessage) {
        HWND window = nullptr;
        const MMRESULT result = WithDevice(
            handle,
            [&window](Device& open) {
                window = open.Window();
                return open.CheckClosable();
            },
            After::Close);
        if (result == MMSYSERR_NOERROR) {
            PostToCallback(window, closeMessage, handle);
        }
        return result;
    }

    Device* Insert(std::unique_ptr<Device> device) {
        std::lock_guard guard(mutex_);
        devices_.push_back(std::move(device));
        return devices_.back().get();
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Device>> devices_;
};

// The prepare rule of both directions; admit() may refuse before the header is marked prepared.
template <typename Admit> MMRESULT PrepareHeader(WAVEHDR& header, Admit&& admit) {
    if (header.lpData == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if ((header.dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    if ((header.dwFlags & WHDR_PREPARED) != 0) {
        return MMSYSERR_NOERROR;
    }
    if (const MMRESULT result = admit(); result != MMSYSERR_NOERROR) {
        return result;
    }
    header.dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

inline MMRESULT UnprepareHeader(WAVEHDR& header) {
    if ((header.dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    header.dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

} // namespace win
