// A sink CMusic for the readers' tests: keeps the bytes of every block it takes and counts every block and
// close. It can refuse blocks from a given one on, hold the delivering thread inside WriteSamples until
// released, take its time over each block, and run a hook inside CloseWriter; it notes the threads that
// wrote and closed, a close that came during a write and a write that came after a close.
#pragma once

#include "SinkMusic.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RecordingSink : public SinkMusic {
public:
    // 16 bits a sample, as the player asks: the WAV reader converts into the sink's width.
    RecordingSink();

    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

    // WriteSamples returns FALSE from block blockNumber on (1 = the first); refused blocks count but are not
    // kept.
    void RefuseFrom(int blockNumber);
    // WriteSamples waits until Release(); WaitEntered tells that a thread came in.
    void Hold();
    void Release();
    bool WaitEntered(int timeoutMs);
    void SetBlockDelayMs(int ms);
    // Runs inside CloseWriter, so that a test sees what held at that moment. Set it before the conversion.
    void SetCloseHook(std::function<void()> hook);
    // Waits for the first CloseWriter; true when it came.
    bool WaitClosed(int timeoutMs);

    std::string Data() const { return Read(data_); }
    std::vector<std::int16_t> Samples() const;
    int Blocks() const { return Read(blocks_); }
    int Closes() const { return Read(closes_); }
    bool ClosedDuringWrite() const { return Read(closedDuringWrite_); }
    bool WroteAfterClose() const { return Read(wroteAfterClose_); }
    std::thread::id WriteThread() const { return Read(writeThread_); } // of the last block
    std::thread::id CloseThread() const { return Read(closeThread_); }

private:
    // A copy of a field, taken under the lock: the delivering thread writes them.
    template <typename Field> Field Read(const Field& field) const {
        std::lock_guard lock(mutex_);
        return field;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> closeHook_;
    std::string data_;
    int blocks_ = 0;
    int closes_ = 0;
    int refuseFrom_ = 0; // none
    int blockDelayMs_ = 0;
    bool hold_ = false;
    bool entered_ = false;
    bool inWrite_ = false;
    bool closedDuringWrite_ = false;
    bool wroteAfterClose_ = false;
    std::thread::id writeThread_;
    std::thread::id closeThread_;
};

} // namespace testsupport
