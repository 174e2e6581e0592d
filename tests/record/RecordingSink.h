// A sink for reader tests: keeps every block and counts CloseWriter; can refuse after some blocks or hold
// the delivery thread inside WriteSamples until released.
#pragma once

#include "SinkMusic.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace recordtest {

class RecordingSink : public testsupport::SinkMusic {
public:
    explicit RecordingSink(int bitsPerSample = 16);

    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

    // WriteSamples returns FALSE from block number blockCount + 1 on.
    void RefuseAfter(int blockCount);
    // WriteSamples waits until Release(); Entered() tells that the thread is inside.
    void Hold();
    void Release();
    bool WaitEntered(int timeoutMs);
    // Waits for the first CloseWriter; TRUE when it came.
    bool WaitClosed(int timeoutMs);

    std::string Data() const;
    int Blocks() const;
    int Closes() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string data_;
    int blocks_ = 0;
    int closes_ = 0;
    int refuseAfter_ = -1;
    bool hold_ = false;
    bool entered_ = false;
};

} // namespace recordtest
