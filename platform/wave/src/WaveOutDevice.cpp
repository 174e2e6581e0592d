// One open wave-out device: the queue of buffers to play and the header rules shared by every backend.
#include "WaveOutDevice.h"

#include "DeviceTable.h"

namespace win {

WaveOutDevice::WaveOutDevice(HWND window, const WAVEFORMATEX& format) : window_(window), format_(format) {}

MMRESULT WaveOutDevice::Prepare(WAVEHDR& header) {
    return PrepareHeader(header, [] { return MMSYSERR_NOERROR; });
}

MMRESULT WaveOutDevice::Unprepare(WAVEHDR& header) {
    return UnprepareHeader(header);
}

MMRESULT WaveOutDevice::Write(WAVEHDR& header) {
    if ((header.dwFlags & WHDR_PREPARED) == 0) {
        return WAVERR_UNPREPARED;
    }
    if ((header.dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    // Asked before the header is touched, so a refused buffer keeps its flags and stays out of the
    // queue.
    if (const MMRESULT result = AdmitWrite(); result != MMSYSERR_NOERROR) {
        return result;
    }
    header.lpNext = nullptr;
    // Clearing WHDR_DONE lets a finished header be written again while it is still prepared.
    header.dwFlags = (header.dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    if (tail_ == nullptr) {
        head_ = &header;
        headPlayed_ = 0;
    } else {
        tail_->lpNext = &header;
    }
    tail_ = &header;
    // Called after linking, so that HeadIsOnly tells the backend whether the queue was empty.
    BufferQueued();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::Reset() {
    // The backend gives up its unplayed data before the headers go back, in queue order.
    DropPlaying();
    ReturnAll();
    return MMSYSERR_NOERROR;
}

MMRESULT WaveOutDevice::CheckClosable() const {
    return Empty() ? MMSYSERR_NOERROR : WAVERR_STILLPLAYING;
}

void WaveOutDevice::ReturnAll() {
    while (head_ != nullptr) {
        FinishHead();
    }
}

// Needs a non-empty queue: head_ is not checked here, but Play and ReturnAll test it first.
void WaveOutDevice::FinishHead() {
    WAVEHDR* header = head_;
    head_ = header->lpNext;
    if (head_ == nullptr) {
        tail_ = nullptr;
    }
    headPlayed_ = 0;
    header->lpNext = nullptr;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    // Posted last, with the header already unlinked and its flags settled for whoever handles the
    // message.
    PostToCallback(window_, MM_WOM_DONE, this, header);
}

} // namespace win
