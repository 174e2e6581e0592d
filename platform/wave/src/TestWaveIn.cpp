// A wave-in device of the test backend: a generated tone, delivered by a thread of its own.
#include "TestWaveIn.h"

#include "TestBackend.h"

#include <utility>

namespace win {

namespace {

// As fast as queued, a caller hands buffers back one by one, a few microseconds apart; a wake-up costs more.
constexpr std::chrono::microseconds LookOutFor{200};
// The delivery thread holds the lock only to take a buffer from the queue and post it back.
constexpr std::chrono::microseconds TryLockFor{50};

// A short pause between two attempts that leaves the core to a sibling thread.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Calls attempt until it returns true or the span has passed; false when it never did.
template <typename Attempt> bool KeepTrying(std::chrono::microseconds span, Attempt attempt) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (!attempt()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        Relax();
    }
    return true;
}

} // namespace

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

void TestWaveIn::lock() {
    // Waiting out the delivery thread's short hold costs less than sleeping and being woken.
    ++lockWanted_;
    if (!KeepTrying(TryLockFor, [this] { return mutex_.try_lock(); })) {
        mutex_.lock();
    }
    --lockWanted_;
}

void TestWaveIn::unlock() {
    const bool wake = std::exchange(wakePending_, false);
    mutex_.unlock();
    // Woken only now, the thread does not wake just to wait for the lock; the table of open devices keeps
    // the device alive until this call has returned.
    if (wake) {
        wake_.notify_one();
    }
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
    Notify();
    return MMSYSERR_NOERROR;
}

void TestWaveIn::StopCapture() {
    AwaitCopy();
    CatchUp();
    ++generation_;
    Notify();
}

void TestWaveIn::EndCapture() {
    StopCapture();
}

void TestWaveIn::Notify() {
    wakePending_ = true;
    ++news_;
}

void TestWaveIn::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!Deliverable()) {
            LookOutForBuffer(lock, stop);
            wake_.wait(lock, stop, [this] { return Deliverable(); });
        } else if (config_.pace == wavetest::Pace::AsFastAsQueued) {
            Deliver(Queue().HeadRoom() / Format().nBlockAlign, &lock);
            LetCallersIn(lock, stop);
        } else {
            CatchUp();
            const auto headFull = WhenCaptured(framesSinceStart_ + Queue().HeadRoom() / Format().nBlockAlign);
            wake_.wait_until(lock, stop, headFull,
                             [this, seen = generation_] { return generation_ != seen; });
        }
    }
}

// As fast as queued, while capturing: a caller that hands buffers back one by one then finds the thread
// awake and need not wake it each time.
void TestWaveIn::LookOutForBuffer(std::unique_lock<std::mutex>& lock, const std::stop_token& stop) {
    if (config_.pace != wavetest::Pace::AsFastAsQueued || !Capturing() || lost_) {
        return;
    }
    const UINT seen = news_;
    lock.unlock();
    KeepTrying(LookOutFor, [&] { return news_ != seen || stop.stop_requested(); });
    lock.lock();
}

void TestWaveIn::LetCallersIn(std::unique_lock<std::mutex>& lock, const std::stop_token& stop) {
    if (lockWanted_ == 0) {
        return;
    }
    lock.unlock();
    KeepTrying(TryLockFor, [&] { return lockWanted_ == 0 || stop.stop_requested(); });
    lock.lock();
}

// Lock held by a caller of lock(). The head buffer goes back to the caller only after the copy into it.
void TestWaveIn::AwaitCopy() {
    ++lockWanted_;
    std::unique_lock held(mutex_, std::adopt_lock);
    copied_.wait(held, [this] { return !copying_; });
    held.release();
    --lockWanted_;
}

void TestWaveIn::Deliver(std::size_t frameCount, std::unique_lock<std::mutex>* unlockedCopy) {
    auto& counters = wavetest::TheCounters();
    const WORD blockAlign = Format().nBlockAlign;
    while (frameCount > 0 && !Queue().Empty() && !lost_) {
        if (config_.failAt == wavetest::FailAt::MidRecording && buffersFilled_ >= config_.failAfter) {
            lost_ = true;
            break;
        }
        const std::size_t frames = std::min<std::size_t>(frameCount, Queue().HeadRoom() / blockAlign);
        const bool fillsHead = frames * blockAlign == Queue().HeadRoom();
        Queue().Fill(frames * blockAlign, [&](char* destination, std::size_t byteCount) {
            CopyTone(destination, byteCount / blockAlign, unlockedCopy);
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

// Without the lock the queue may grow and headers may be prepared, while Stop and Reset wait in AwaitCopy;
// the head buffer stays queued, so nobody else touches its bytes.
void TestWaveIn::CopyTone(char* destination, std::size_t frameCount, std::unique_lock<std::mutex>* unlocked) {
    if (unlocked == nullptr) {
        tone_.Write(destination, frameCount);
        return;
    }
    copying_ = true;
    unlocked->unlock();
    tone_.Write(destination, frameCount);
    unlocked->lock();
    copying_ = false;
    copied_.notify_all();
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
