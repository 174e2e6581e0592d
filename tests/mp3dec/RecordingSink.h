// A sink CMusic of the glue tests: records what a conversion hands it and on which thread, can refuse a
// block or take its time over each, and counts its closes.
#pragma once

#include "SinkMusic.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace mp3dectest {

class RecordingSink : public testsupport::SinkMusic {
public:
    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

    void RefuseBlock(int blockNumber) { RefusedBlock = blockNumber; } // 1 = the first block
    void SetBlockDelayMs(int ms) { BlockDelayMs = ms; }
    // Runs inside CloseWriter, so that a test sees what held at that moment. Set it before the conversion.
    void SetCloseHook(std::function<void()> hook) { CloseHook = std::move(hook); }

    std::int64_t Bytes() const { return ByteCount; }
    int Blocks() const { return BlockCount; }
    int Closes() const { return CloseCount; }
    bool ClosedDuringWrite() const { return CloseInWrite; }
    bool WroteAfterClose() const { return WriteAfterClose; }
    std::thread::id WriteThread() const { return WritingThread; } // of the last block
    std::thread::id CloseThread() const { return ClosingThread; }

private:
    std::function<void()> CloseHook;
    std::atomic<int> RefusedBlock{0};
    std::atomic<int> BlockDelayMs{0};
    std::atomic<std::int64_t> ByteCount{0};
    std::atomic<int> BlockCount{0};
    std::atomic<int> CloseCount{0};
    std::atomic<bool> InWrite{false};
    std::atomic<bool> CloseInWrite{false};
    std::atomic<bool> WriteAfterClose{false};
    std::atomic<std::thread::id> WritingThread;
    std::atomic<std::thread::id> ClosingThread;
};

} // namespace mp3dectest
