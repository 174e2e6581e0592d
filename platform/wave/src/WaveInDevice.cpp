// One open wave-in device: the header rules shared by every backend.
#include "WaveInDevice.h"

#include "DeviceTable.h"

namespace win {

WaveInDevice::WaveInDevice(HWND window, const WAVEFORMATEX& format)
    : window_(window), format_(format), queue_(this, window, format.nBlockAlign) {}

MMRESULT WaveInDevice::Prepare(WAVEHDR& header) {
    return PrepareHeader(header, [this] { return AdmitPrepare(); });
}

MMRESULT WaveInDevice::Unprepare(WAVEHDR& header) {
    return UnprepareHeader(header);
}

MMRESULT WaveInDevice::Add(WAVEHDR& header) {
    if ((header.dwFlags & WHDR_PREPARED) == 0) {
        return WAVERR_UNPREPARED;
    }
    if ((header.dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    // A buffer smaller than one frame could never be finished.
    if (queue_.CapacityOf(header) == 0) {
        return MMSYSERR_INVALPARAM;
    }
    if (const MMRESULT result = AdmitAdd(); result != MMSYSERR_NOERROR) {
        return result;
    }
    queue_.Push(&header);
    BufferAdded();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Start() {
    if (capturing_) {
        return MMSYSERR_NOERROR;
    }
    if (const MMRESULT result = StartCapture(); result != MMSYSERR_NOERROR) {
        return result;
    }
    capturing_ = true;
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Stop() {
    if (!capturing_) {
        return MMSYSERR_NOERROR;
    }
    StopCapture();
    capturing_ = false;
    // The buffer being filled comes back with what it holds; the empty ones stay queued.
    if (!queue_.Empty() && queue_.HeadRoom() < queue_.HeadCapacity()) {
        queue_.FinishHead();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::Reset() {
    EndCapture();
    capturing_ = false;
    queue_.FinishAll();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveInDevice::CheckClosable() const {
    return queue_.Empty() ? MMSYSERR_NOERROR : WAVERR_STILLPLAYING;
}

} // namespace win
