// The test sink.
#include "WmaTestSink.h"

#include <chrono>
#include <cstring>

// WriteSamples stores a block before it decides whether to refuse it, so refused blocks are also
// counted and show up in Samples; Mutex guards the PCM, and CloseWriter wakes a thread waiting in
// WaitClosed.
BOOL WmaTestSink::WriteSamples(const void* data, std::uint64_t byteCount) {
    const int block = BlockCount++;
    std::lock_guard lock(Mutex);
    const std::size_t at = Pcm.size();
    Pcm.resize(at + byteCount / 2);
    std::memcpy(Pcm.data() + at, data, (byteCount / 2) * 2);
    return RefuseFrom >= 0 && block >= RefuseFrom ? win::FALSE : win::TRUE;
}

BOOL WmaTestSink::CloseWriter() {
    {
        // Counting under the lock keeps the notification from falling between WaitClosed's check
        // and its sleep.
        std::lock_guard lock(Mutex);
        ++CloseCount;
    }
    Closed.notify_all();
    return win::TRUE;
}

bool WmaTestSink::WaitClosed() {
    std::unique_lock lock(Mutex);
    return Closed.wait_for(lock, std::chrono::seconds(20), [this] { return CloseCount > 0; });
}

std::vector<std::int16_t> WmaTestSink::Samples() {
    std::lock_guard lock(Mutex);
    return Pcm;
}
