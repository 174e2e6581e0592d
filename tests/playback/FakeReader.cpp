// The player tests' reader.
#include "FakeReader.h"

#include <vector>

namespace playbacktest {

void TReaderProbe::Release() {
    // The flag is set under the mutex and never cleared, so a release that comes before the wait
    // is not lost: WaitForRelease then returns at once.
    std::lock_guard guard(mutex_);
    release_ = true;
    released_.notify_all();
}

void TReaderProbe::WaitForRelease() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return release_; });
}

FakeReader::FakeReader(TReaderPlan plan, std::shared_ptr<TReaderProbe> probe)
    : CMusic("fake.wav"), plan_(plan), probe_(std::move(probe)) {}

FakeReader::~FakeReader() {
    // Must be read before the release below, which lets a held thread go on to close the sink and
    // would hide an early destruction.
    if (probe_->Started && !probe_->SinkClosed) {
        probe_->DestroyedBeforeClose = true;
    }
    probe_->Destroyed = true;
    // A thread held in WaitForRelease would never end without this, and the join would wait for
    // ever.
    probe_->Release();
    if (delivery_.joinable()) {
        delivery_.join();
    }
}

BOOL FakeReader::GetMusicInfo() {
    if (!plan_.InfoOk) {
        return win::FALSE;
    }
    MusicAttributes.SampleRate = 44100;
    MusicAttributes.Channels = 2;
    MusicAttributes.BitsPerSample = 16;
    MusicAttributes.BitRate = 1378;
    // 176400 is the bytes in a second: 44100 frames of 4 bytes. Ten blocks of 32768 bytes give
    // 327680 * 1000 / 176400 = 1857 ms, rounded down.
    MusicAttributes.DurationMs = plan_.Blocks * static_cast<std::int64_t>(plan_.BlockBytes) * 1000 / 176400;
    MusicAttributes.RemainingMs = MusicAttributes.DurationMs;
    return win::TRUE;
}

BOOL FakeReader::StartConvert(CMusic* sink) {
    if (plan_.CloseInStart) {
        probe_->SinkClosed = true;
        sink->CloseWriter();
        const char sample[4] = {1, 2, 3, 4};
        // The result, 0 or 1, replaces the initial -1.
        probe_->WriteAfterClose = sink->WriteSamples(sample, sizeof sample);
    }
    if (!plan_.StartOk) {
        return win::FALSE;
    }
    probe_->Started = true;
    // Deliver is static and gets its own copies of the plan and the probe pointer, so it uses no
    // member of the reader. The sink is a bare pointer and must live until CloseWriter is called.
    delivery_ = std::thread(&FakeReader::Deliver, plan_, probe_, sink);
    return win::TRUE;
}

BOOL FakeReader::CancelConvert() {
    // Only a flag: Deliver looks at it before each block, and a held thread stays held.
    probe_->Cancelled = true;
    return win::TRUE;
}

void FakeReader::Deliver(TReaderPlan plan, std::shared_ptr<TReaderProbe> probe, CMusic* sink) {
    // A quiet square wave: every block carries a level.
    std::vector<std::int16_t> block(plan.BlockBytes / 2);
    // i counts samples, not frames: 50 samples are 25 stereo frames, so a full wave takes 50
    // frames, or 882 Hz.
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::int16_t>((i / 50) % 2 == 0 ? 1000 : -1000);
    }
    for (int i = 0; i < plan.Blocks && !probe->Cancelled; ++i) {
        if (!sink->WriteSamples(block.data(), plan.BlockBytes)) {
            break;
        }
        ++probe->Delivered;
    }
    if (plan.HoldBeforeClose) {
        probe->WaitForRelease();
    }
    // The last use of the sink; the player may be gone as soon as it returns.
    probe->SinkClosed = true;
    sink->CloseWriter();
}

} // namespace playbacktest
