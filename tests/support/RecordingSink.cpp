// The readers' tests' sink.
#include "RecordingSink.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace testsupport {

// A write goes through hold, delay, count and refusal in that order, while a close runs its hook
// before it counts. One mutex guards every field the two share, and one condition variable wakes
// both the held writer and the tests that wait for an entry or a close.
RecordingSink::RecordingSink() {
    MusicAttributes.BitsPerSample = 16;
}

BOOL RecordingSink::WriteSamples(const void* data, std::uint64_t byteCount) {
    std::unique_lock lock(mutex_);
    inWrite_ = true;
    // Once set, the flag stays set, as does closedDuringWrite_.
    wroteAfterClose_ = wroteAfterClose_ || closes_ > 0;
    writeThread_ = std::this_thread::get_id();
    entered_ = true;
    changed_.notify_all();
    // Waiting gives up the mutex, so Release() and CloseWriter() can get in; inWrite_ stays true
    // meanwhile.
    changed_.wait(lock, [this] { return !hold_; });
    if (blockDelayMs_ > 0) {
        // Unlocked, so that a close meanwhile is seen as one during the write.
        const std::chrono::milliseconds delay(blockDelayMs_);
        lock.unlock();
        std::this_thread::sleep_for(delay);
        lock.lock();
    }
    const int block = ++blocks_;
    // After RefuseFrom(3), blocks 1 and 2 are kept and 3 onwards return FALSE; 0 refuses none.
    const bool refused = refuseFrom_ > 0 && block >= refuseFrom_;
    if (!refused && data != nullptr) {
        data_.append(static_cast<const char*>(data), byteCount);
    }
    inWrite_ = false;
    return refused ? win::FALSE : win::TRUE;
}

BOOL RecordingSink::CloseWriter() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        closedDuringWrite_ = closedDuringWrite_ || inWrite_;
        closeThread_ = std::this_thread::get_id();
        hook = closeHook_;
    }
    // Unlocked: the hook may ask the sink.
    if (hook) {
        hook();
    }
    std::lock_guard lock(mutex_);
    // Counted after the hook, so WaitClosed() returns true only once the hook has finished.
    ++closes_;
    changed_.notify_all();
    return win::TRUE;
}

void RecordingSink::RefuseFrom(int blockNumber) {
    std::lock_guard lock(mutex_);
    refuseFrom_ = blockNumber;
}

void RecordingSink::Hold() {
    std::lock_guard lock(mutex_);
    hold_ = true;
}

void RecordingSink::Release() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
}

bool RecordingSink::WaitEntered(int timeoutMs) {
    std::unique_lock lock(mutex_);
    // entered_ is never reset: after the first write this returns true at once.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return entered_; });
}

void RecordingSink::SetBlockDelayMs(int ms) {
    std::lock_guard lock(mutex_);
    blockDelayMs_ = ms;
}

void RecordingSink::SetCloseHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    closeHook_ = std::move(hook);
}

bool RecordingSink::WaitClosed(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return closes_ > 0; });
}

std::vector<std::int16_t> RecordingSink::Samples() const {
    std::lock_guard lock(mutex_);
    // The division drops an odd last byte: 5 bytes give 2 samples.
    std::vector<std::int16_t> samples(data_.size() / sizeof(std::int16_t));
    std::copy_n(data_.data(), samples.size() * sizeof(std::int16_t), reinterpret_cast<char*>(samples.data()));
    return samples;
}

} // namespace testsupport
