// A wave-in device of the test backend: a generated tone, delivered by a thread of its own.
#include "TestWaveIn.h"

#include "TestBackend.h"

namespace win {

TestWaveIn::TestWaveIn(const wavetest::Config& config, HWND window, const WAVEFORMATEX& format)
    : WaveInDevice(window, format), config_(config),
      tone_(config.toneHz, config.amplitude, format.nSamplesPerSec, format.nChannels),
      delivery_([this](std::stop_token stop) { Run(stop); }) {
    ++wavetest::TheCounters().opens;
    ++wavetest::TheCounters().openDevices;
}

TestWaveIn::~TestWaveIn() {
    delivery_.request_stop();
    delivery_.join();
    ++wavetest::TheCounters().closes;
    --wavetest::TheCounters().openDevices;
}

MMRESULT TestWaveIn::AdmitPrepare() {
    const UINT number = prepares_++;
    return config_.failAt == wavetest::FailAt::Prepare && number == config_.failAfter ? config_.failResult
                                                                                      : MMSYSERR_NOERROR;
}

MMRESULT TestWaveIn::AdmitAdd() {
    const UINT number = adds_++;
    return config_.failAt == wavetest::FailAt::Add && number == config_.failAfter ? config_.failResult
                                                                                  : MMSYSERR_NOERROR;
}

MMRESULT TestWaveIn::StartCapture() {
    if (config_.failAt == wavetest::FailAt::Start) {
        return config_.failResult;
    }
    if (lost_) {
        return MMSYSERR_NODRIVER;
    }
    clockStart_ = Clock::now();
    framesSinceStart_ = 0;
    ++generation_;
    wake_.notify_one();
    return MMSYSERR_NOERROR;
}

void TestWaveIn::StopCapture() {
    CatchUp();
    ++generation_;
    wake_.notify_one();
}

void TestWaveIn::EndCapture() {
    StopCapture();
}

void TestWaveIn::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!Deliverable()) {
            wake_.wait(lock, stop, [this] { return Deliverable(); });
        } else if (config_.pace == wavetest::Pace::AsFastAsQueued) {
            Deliver(Queue().HeadRoom() / Format().nBlockAlign);
        } else {
            CatchUp();
            const auto headFull = WhenCaptured(framesSinceStart_ + Queue().HeadRoom() / Format().nBlockAlign);
            wake_.wait_until(lock, stop, headFull,
                             [this, seen = generation_] { return generation_ != seen; });
        }
    }
}

void TestWaveIn::Deliver(std::size_t frameCount) {
    auto& counters = wavetest::TheCounters();
    const WORD blockAlign = Format().nBlockAlign;
    while (frameCount > 0 && !Queue().Empty() && !lost_) {
        if (config_.failAt == wavetest::FailAt::MidRecording && buffersFilled_ >= config_.failAfter) {
            lost_ = true;
            break;
        }
        const std::size_t frames = std::min<std::size_t>(frameCount, Queue().HeadRoom() / blockAlign);
        const bool fillsHead = frames * blockAlign == Queue().HeadRoom();
        Queue().Fill(frames * blockAlign, [this, blockAlign](char* destination, std::size_t byteCount) {
            tone_.Write(destination, byteCount / blockAlign);
        });
        frameCount -= frames;
        counters.framesDelivered += frames;
        if (fillsHead) {
            ++buffersFilled_;
            ++counters.buffersDelivered;
        }
    }
    tone_.Skip(frameCount);
}

void TestWaveIn::CatchUp() {
    if (config_.pace != wavetest::Pace::RealTime || !Capturing()) {
        return;
    }
    const std::chrono::duration<double> elapsed = Clock::now() - clockStart_;
    const auto reached = static_cast<std::uint64_t>(elapsed.count() * Format().nSamplesPerSec);
    if (reached > framesSinceStart_) {
        Deliver(reached - framesSinceStart_);
        framesSinceStart_ = reached;
    }
}

TestWaveIn::Clock::time_point TestWaveIn::WhenCaptured(std::uint64_t frameCount) const {
    const std::chrono::duration<double> seconds(static_cast<double>(frameCount) / Format().nSamplesPerSec);
    return clockStart_ + std::chrono::duration_cast<Clock::duration>(seconds);
}

} // namespace win
