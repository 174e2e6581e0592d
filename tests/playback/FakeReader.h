// A reader for the player's tests: delivers generated blocks on a thread of its own, as the file readers do,
// and notes whether it was destroyed before it had closed its sink.
#pragma once

#include "core/Music.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace playbacktest {

struct TReaderPlan {
    bool InfoOk = true;        // GetMusicInfo succeeds, 16-bit stereo at 44.1 kHz
    bool StartOk = true;       // StartConvert starts the delivery thread
    bool CloseInStart = false; // StartConvert closes the sink at once, on the caller's thread
    int Blocks = 0;            // delivered before the sink is closed, unless cancelled or refused
    std::uint32_t BlockBytes = 32768;
    bool HoldBeforeClose = false; // the thread waits for Release() before it closes the sink
};

// Shared with the test, so it outlives the reader.
struct TReaderProbe {
    std::atomic<bool> Started{false}; // the delivery thread ran
    std::atomic<bool> Destroyed{false};
    std::atomic<bool> DestroyedBeforeClose{false};
    std::atomic<bool> Cancelled{false};
    std::atomic<int> Delivered{0};
    std::atomic<int> WriteAfterClose{-1}; // result of a WriteSamples after CloseWriter, -1 when none came
    std::atomic<bool> SinkClosed{false};

    void Release();
    // The delivery thread: waits until released.
    void WaitForRelease();

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

class FakeReader final : public CMusic {
public:
    FakeReader(TReaderPlan plan, std::shared_ptr<TReaderProbe> probe);
    // Releases a held thread and waits for it.
    ~FakeReader() override;

    BOOL GetMusicInfo() override;
    BOOL GetSongInfo() override { return ReturnTrueStub(); }
    BOOL StartConvert(CMusic* sink) override;
    BOOL CancelConvert() override;
    BOOL SetSongInfo() override { return ReturnTrueStub(); }
    BOOL InitWriter() override { return ReturnTrueStub(); }
    BOOL WriteSamples(const void*, std::uint64_t) override { return ReturnTrueStub(); }
    BOOL CloseWriter() override { return ReturnTrueStub(); }

private:
    static void Deliver(TReaderPlan plan, std::shared_ptr<TReaderProbe> probe, CMusic* sink);

    const TReaderPlan plan_;
    std::shared_ptr<TReaderProbe> probe_;
    std::thread delivery_;
};

} // namespace playbacktest
