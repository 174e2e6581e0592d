// A wave-out device of the test backend: plays nothing, and takes the queued bytes at the format's pace or
// at once.
#pragma once

#include "WaveOutDevice.h"
#include "win/WaveTestBackend.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace win {

// With Pace::AsFastAsQueued every buffer is done while waveOutWrite queues it. With Pace::RealTime a
// thread of the device's own takes the bytes that the clock says have been played since the queue last
// ran dry, so a buffer of one second is done one second after it began to play. That thread sleeps until
// the head buffer is due; writes behind it do not wake it.
class TestWaveOut final : public WaveOutDevice {
public:
    TestWaveOut(wavetest::Pace pace, HWND window, const WAVEFORMATEX& format);
    ~TestWaveOut() override;

    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

private:
    using Clock = std::chrono::steady_clock;

    void BufferQueued() override;
    void DropPlaying() override { Nudge(); }
    // Wakes the thread to look at the queue again.
    void Nudge();

    void Run(std::stop_token stop);
    // Plays up to byteCount bytes and counts them.
    void Take(std::size_t byteCount);
    // Real time: plays what the clock has reached, and tells when the head buffer will be done.
    Clock::time_point CatchUp();

    const wavetest::Pace pace_;
    // When the queue last stopped being empty: time that passed with nothing queued plays nothing.
    Clock::time_point clockStart_;
    std::uint64_t bytesSinceStart_ = 0;
    // Changes at a write into an empty queue and at every reset, so that the thread's timed wait notices
    // them.
    UINT generation_ = 0;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread player_; // last: stopped and joined before the rest goes
};

} // namespace win
