// One open wave-out device: the queue of buffers to play and the header rules shared by every backend.
#pragma once

#include "win/WaveOut.h"

#include <algorithm>
#include <cstddef>

namespace win {

// Owned by the table of open devices; its address is the HWAVEOUT. lock()/unlock() guard the queue against
// the backend's playing thread (the PulseAudio main loop, or a thread of the test backend); every member
// below is called with the lock held unless it says otherwise. The queue links the headers through
// WAVEHDR::lpNext, so playing never allocates.
struct WaveOutDevice {
    WaveOutDevice(HWND window, const WAVEFORMATEX& format);
    virtual ~WaveOutDevice() = default;
    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;

    virtual void lock() = 0;
    virtual void unlock() = 0;

    MMRESULT Prepare(WAVEHDR& header);
    MMRESULT Unprepare(WAVEHDR& header);
    MMRESULT Write(WAVEHDR& header);
    MMRESULT Reset();
    // WAVERR_STILLPLAYING while buffers are queued; otherwise the device may be destroyed (without the lock).
    MMRESULT CheckClosable() const;
    HWND Window() const { return window_; }

protected:
    const WAVEFORMATEX& Format() const { return format_; }
    bool Empty() const { return head_ == nullptr; }
    // One buffer queued: the one just written found the queue empty.
    bool HeadIsOnly() const { return head_ != nullptr && head_ == tail_; }
    // Bytes of the head buffer not yet played.
    DWORD HeadLeft() const { return head_ == nullptr ? 0 : head_->dwBufferLength - headPlayed_; }

    // Hands up to byteCount queued bytes, in order, to play(data, n) and returns how many it handed. Each
    // buffer is done as soon as its last byte has been handed; empty buffers are done when reached.
    template <typename Player> std::size_t Play(std::size_t byteCount, Player&& play) {
        std::size_t handed = 0;
        while (head_ != nullptr) {
            if (HeadLeft() == 0) {
                FinishHead();
                continue;
            }
            if (handed == byteCount) {
                break;
            }
            const std::size_t n = std::min<std::size_t>(HeadLeft(), byteCount - handed);
            play(head_->lpData + headPlayed_, n);
            headPlayed_ += static_cast<DWORD>(n);
            handed += n;
        }
        return handed;
    }
    // Every queued buffer is done, unplayed.
    void ReturnAll();

private:
    // Hooks of the backend. AdmitWrite may refuse a buffer before it is queued.
    virtual MMRESULT AdmitWrite() { return MMSYSERR_NOERROR; }
    virtual void BufferQueued() = 0;
    // Drops what the backend has taken from the queue but not played yet.
    virtual void DropPlaying() = 0;

    void FinishHead();

    HWND window_;
    WAVEFORMATEX format_;
    WAVEHDR* head_ = nullptr;
    WAVEHDR* tail_ = nullptr;
    DWORD headPlayed_ = 0;
};

} // namespace win
