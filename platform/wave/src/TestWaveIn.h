// A wave-in device of the test backend: a generated tone, delivered by a thread of its own.
#pragma once

#include "ToneGenerator.h"
#include "WaveInDevice.h"
#include "win/WaveTestBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace win {

// The delivery thread lives as long as the device. With Pace::AsFastAsQueued it fills every buffer as soon
// as it is queued, copying the samples without the lock held, so that a caller queueing buffers seldom
// waits for it or wakes it; with Pace::RealTime it fills what the clock says has been captured since the
// start.
class TestWaveIn final : public WaveInDevice {
public:
    TestWaveIn(const wavetest::Config& config, HWND window, const WAVEFORMATEX& format);
    ~TestWaveIn() override;

    void lock() override;
    void unlock() override;

private:
    using Clock = std::chrono::steady_clock;

    MMRESULT AdmitPrepare() override;
    MMRESULT AdmitAdd() override;
    void BufferAdded() override { Notify(); }
    MMRESULT StartCapture() override;
    void StopCapture() override;
    void EndCapture() override;

    // Lock held: the delivery thread has something new to look at.
    void Notify();
    void Run(std::stop_token stop);
    void LookOutForBuffer(std::unique_lock<std::mutex>& lock, const std::stop_token& stop);
    void LetCallersIn(std::unique_lock<std::mutex>& lock, const std::stop_token& stop);
    bool Deliverable() const { return Capturing() && !lost_ && !Queue().Empty(); }
    // Fills frameCount frames into the queued buffers; frames without a buffer are lost. With unlockedCopy
    // (the delivery thread's lock), the lock is let go while the samples are copied.
    void Deliver(std::size_t frameCount, std::unique_lock<std::mutex>* unlockedCopy = nullptr);
    void CopyTone(char* destination, std::size_t frameCount, std::unique_lock<std::mutex>* unlocked);
    void AwaitCopy();
    // Real time: delivers the frames the clock has reached.
    void CatchUp();
    Clock::time_point WhenCaptured(std::uint64_t frameCount) const;

    const wavetest::Config config_;
    ToneGenerator tone_;
    UINT prepares_ = 0;
    UINT adds_ = 0;
    UINT buffersFilled_ = 0;
    bool lost_ = false;
    // Changes at every start, stop and reset, so that a timed wait of the thread notices them.
    UINT generation_ = 0;
    // The delivery thread is woken when the caller lets go of the lock, not while it still holds it.
    bool wakePending_ = false;
    // Bumped by Notify; the delivery thread watches it for a moment before it sleeps.
    std::atomic<UINT> news_{0};
    // Callers of lock() waiting for it; the delivery thread lets go between buffers while there are any.
    std::atomic<int> lockWanted_{0};
    Clock::time_point clockStart_;
    std::uint64_t framesSinceStart_ = 0;
    bool copying_ = false; // the delivery thread copies into the head buffer without the lock
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable copied_;
    std::jthread delivery_; // last: stopped and joined before the rest goes
};

} // namespace win
