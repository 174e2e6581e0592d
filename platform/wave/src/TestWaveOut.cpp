// A wave-out device of the test backend: plays nothing, and takes the queued bytes at the format's pace or
// at once.
#include "TestWaveOut.h"

#include "TestBackend.h"

namespace win {

TestWaveOut::TestWaveOut(wavetest::Pace pace, HWND window, const WAVEFORMATEX& format)
    : WaveOutDevice(window, format), pace_(pace) {
    if (pace_ == wavetest::Pace::RealTime) {
        player_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    ++wavetest::TheCounters().outputOpens;
    ++wavetest::TheCounters().openOutputs;
}

TestWaveOut::~TestWaveOut() {
    if (player_.joinable()) {
        player_.request_stop();
        player_.join();
    }
    ++wavetest::TheCounters().outputCloses;
    --wavetest::TheCounters().openOutputs;
}

void TestWaveOut::BufferQueued() {
    if (pace_ == wavetest::Pace::AsFastAsQueued) {
        Take(static_cast<std::size_t>(-1));
        return;
    }
    // Behind a playing buffer the new one changes nothing that the thread waits for: only a buffer that
    // finds the queue empty starts the clock, here rather than on the thread, which may not have run yet.
    if (HeadIsOnly()) {
        clockStart_ = Clock::now();
        bytesSinceStart_ = 0;
        Nudge();
    }
}

void TestWaveOut::Nudge() {
    ++generation_;
    wake_.notify_one();
}

void TestWaveOut::Take(std::size_t byteCount) {
    // Counted as handed, before the buffer's done message goes out: a test that sees the message reads the
    // count with that buffer's bytes in it.
    Play(byteCount, [](const char*, std::size_t n) { wavetest::TheCounters().outputBytesPlayed += n; });
}

void TestWaveOut::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (Empty()) {
            wake_.wait(lock, stop, [this] { return !Empty(); });
            continue;
        }
        const Clock::time_point headDone = CatchUp();
        wake_.wait_until(lock, stop, headDone, [this, seen = generation_] { return generation_ != seen; });
    }
}

TestWaveOut::Clock::time_point TestWaveOut::CatchUp() {
    const double bytesPerSecond = Format().nAvgBytesPerSec;
    const std::chrono::duration<double> elapsed = Clock::now() - clockStart_;
    const auto reached = static_cast<std::uint64_t>(elapsed.count() * bytesPerSecond);
    if (reached > bytesSinceStart_) {
        Take(reached - bytesSinceStart_);
        bytesSinceStart_ = reached;
    }
    const std::chrono::duration<double> headEnd((static_cast<double>(bytesSinceStart_) + HeadLeft()) /
                                                bytesPerSecond);
    return clockStart_ + std::chrono::duration_cast<Clock::duration>(headEnd) + std::chrono::milliseconds(1);
}

} // namespace win
