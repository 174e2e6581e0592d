// The reader tests' sink.
#include "RecordingSink.h"

#include <chrono>

namespace recordtest {

// Stands in for a real sink, so that a test can watch and steer a delivery from another thread.
// One mutex guards all counters, flags and collected bytes, and one condition variable announces
// every entry, release and close. Because waiting lets go of the mutex, the test can call Release
// while a delivery is held inside WriteSamples.
RecordingSink::RecordingSink(int bitsPerSample) {
    MusicAttributes.BitsPerSample = bitsPerSample;
}

BOOL RecordingSink::WriteSamples(const void* data, std::uint64_t byteCount) {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hold_; });
    // Checked after the hold, so a limit set meanwhile still counts. A refused block is neither
    // stored nor counted, which leaves blocks_ at the limit and refuses later blocks too; -1
    // switches this off.
    if (refuseAfter_ >= 0 && blocks_ >= refuseAfter_) {
        return win::FALSE;
    }
    data_.append(static_cast<const char*>(data), byteCount);
    ++blocks_;
    return win::TRUE;
}

BOOL RecordingSink::CloseWriter() {
    std::lock_guard lock(mutex_);
    ++closes_;
    changed_.notify_all();
    return win::TRUE;
}

void RecordingSink::RefuseAfter(int blockCount) {
    std::lock_guard lock(mutex_);
    refuseAfter_ = blockCount;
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
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return entered_; });
}

bool RecordingSink::WaitClosed(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return closes_ > 0; });
}

std::string RecordingSink::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

int RecordingSink::Blocks() const {
    std::lock_guard lock(mutex_);
    return blocks_;
}

int RecordingSink::Closes() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

} // namespace recordtest
