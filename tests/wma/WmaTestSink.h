// A sink CMusic for the reader's tests: it keeps the PCM it is given, counts its closes, and can refuse
// blocks from a given one on.
#pragma once

#include "SinkMusic.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class WmaTestSink final : public testsupport::SinkMusic {
public:
    // refuseFrom: the 0-based block from which WriteSamples returns FALSE; -1 never.
    explicit WmaTestSink(int refuseFrom = -1) : RefuseFrom(refuseFrom) {}

    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

    // Waits (at most 20 s) for the first CloseWriter.
    bool WaitClosed();
    int Closes() const { return CloseCount; }
    int Blocks() const { return BlockCount; }
    std::vector<std::int16_t> Samples();

private:
    const int RefuseFrom;
    std::mutex Mutex;
    std::condition_variable Closed;
    std::vector<std::int16_t> Pcm;
    std::atomic<int> BlockCount{0};
    std::atomic<int> CloseCount{0};
};
