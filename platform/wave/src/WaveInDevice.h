// One open wave-in device: the header rules shared by every backend, and the hooks a backend fills in.
#pragma once

#include "HeaderQueue.h"
#include "win/WaveIn.h"

namespace win {

// Owned by the table of open devices; its address is the HWAVEIN. lock()/unlock() guard the queue and the
// capture state against the backend's delivery thread (the PulseAudio main loop, or a thread of the test
// backend); every member below is called with the lock held unless it says otherwise.
struct WaveInDevice {
    WaveInDevice(HWND window, const WAVEFORMATEX& format);
    virtual ~WaveInDevice() = default;
    WaveInDevice(const WaveInDevice&) = delete;
    WaveInDevice& operator=(const WaveInDevice&) = delete;

    virtual void lock() = 0;
    virtual void unlock() = 0;

    MMRESULT Prepare(WAVEHDR& header);
    MMRESULT Unprepare(WAVEHDR& header);
    MMRESULT Add(WAVEHDR& header);
    MMRESULT Start();
    MMRESULT Stop();
    MMRESULT Reset();
    // WAVERR_STILLPLAYING while buffers are queued; otherwise the device may be destroyed (without the lock).
    MMRESULT CheckClosable() const;
    virtual DWORD LostBytes() const { return 0; }
    HWND Window() const { return window_; }

protected:
    const WAVEFORMATEX& Format() const { return format_; }
    HeaderQueue& Queue() { return queue_; }
    const HeaderQueue& Queue() const { return queue_; }
    bool Capturing() const { return capturing_; }

private:
    // Hooks of the backend. The admit hooks may refuse a header operation before it takes effect.
    virtual MMRESULT AdmitPrepare() { return MMSYSERR_NOERROR; }
    virtual MMRESULT AdmitAdd() { return MMSYSERR_NOERROR; }
    virtual void BufferAdded() {}
    virtual MMRESULT StartCapture() = 0;
    // Capture pauses; what the device still holds may come later.
    virtual void StopCapture() = 0;
    // Capture ends; the backend hands over what it holds before the queue is emptied.
    virtual void EndCapture() = 0;

    HWND window_;
    WAVEFORMATEX format_;
    HeaderQueue queue_;
    bool capturing_ = false;
};

} // namespace win
