// Wave-out semantics checked against the test backend: the messages and their order, reset, close, header
// rules, result codes and writes from another thread.
#include "CaptureHarness.h"
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "PlaybackHost.h"
#include "win/WaveOut.h"
#include "win/WaveTestBackend.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace win;
using namespace wavetests;
using playbacktest::PlaybackHost;
using playbacktest::THostEvent;
using testsupport::PrintTo;

// Buffers owned by the test; each holds byteCount bytes.
class OutputBuffers {
public:
    // The headers start zeroed, so no flag is set before the first prepare. Neither vector is
    // resized after construction: the device holds pointers to the headers and their data, and a
    // completed buffer is recognised by its header's address.
    OutputBuffers(std::size_t count, DWORD byteCount)
        : data_(count, std::vector<char>(byteCount, '\x11')), headers_(count) {
        for (std::size_t i = 0; i < count; ++i) {
            headers_[i].lpData = data_[i].data();
            headers_[i].dwBufferLength = byteCount;
        }
    }
    WAVEHDR& operator[](std::size_t i) { return headers_[i]; }
    std::size_t Count() const { return headers_.size(); }

private:
    std::vector<std::vector<char>> data_;
    std::vector<WAVEHDR> headers_;
};

// Fixture for tests that play into the test backend. A non-null device_ means that the handle is
// open and TearDown has to close it, so a test that closes the device itself sets device_ to
// nullptr afterwards. Tests that need buffers to stay queued for a while call Use again with
// RealTime before they open.
class WaveOutBackend : public testing::Test {
protected:
    void SetUp() override { Use(wavetest::Pace::AsFastAsQueued); }
    void TearDown() override {
        if (device_ != nullptr) {
            // Close answers WAVERR_STILLPLAYING while buffers are queued, so the reset has to come
            // first for a test that ended early or left its buffers playing.
            waveOutReset(device_);
            waveOutClose(device_);
        }
        // Messages posted by the reset and the close are handled here, while the buffers they
        // point to still exist.
        testsupport::PumpFor(5);
        // Checked after each test, so an output left open by a refused or an abandoned open shows
        // up as well.
        EXPECT_EQ(wavetest::GetStats().openOutputs, 0u);
        wavetest::Disable();
    }
    // Replaces the whole configuration and clears the counters, so it belongs before Open. An
    // openResult other than MMSYSERR_NOERROR is what the backend then answers to an attempt to
    // open an output.
    static void Use(wavetest::Pace pace, MMRESULT openResult = MMSYSERR_NOERROR) {
        wavetest::Config config;
        config.outputPace = pace;
        config.outputOpenResult = openResult;
        wavetest::Enable(config);
        wavetest::ResetStats();
    }
    MMRESULT Open(const WAVEFORMATEX& format = Pcm16(Rate, 2)) {
        return waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(host_.Handle()), 0,
                           CALLBACK_WINDOW | WAVE_ALLOWSYNC);
    }
    // A failed ASSERT leaves only this function, not the test, which is why tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void WriteAll(OutputBuffers& buffers) {
        for (std::size_t i = 0; i < buffers.Count(); ++i) {
            ASSERT_EQ(waveOutPrepareHeader(device_, &buffers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveOutWrite(device_, &buffers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
    }
    std::vector<THostEvent> Done() const {
        std::vector<THostEvent> done;
        for (const THostEvent& event : host_.Events()) {
            if (event.Message == MM_WOM_DONE) {
                done.push_back(event);
            }
        }
        return done;
    }
    // Counts all done messages since the host was made, so the argument is a total for the test,
    // not a number of further buffers.
    bool PumpUntilDone(std::size_t count) {
        return testsupport::PumpUntil([&] { return host_.Count(MM_WOM_DONE) >= count; }, TimeoutMs);
    }
    // Every buffer came back once, in the order written, marked done and out of the queue.
    void ExpectReturnedInOrder(OutputBuffers& buffers) {
        // The handle in each message is compared with device_, so this has to run before a test
        // clears device_, though it may run after the close.
        const auto done = Done();
        // Stops here on a wrong count, as the loop below would otherwise index past the buffers.
        ASSERT_EQ(done.size(), buffers.Count());
        for (std::size_t i = 0; i < done.size(); ++i) {
            EXPECT_EQ(done[i].WParam, reinterpret_cast<WPARAM>(device_)) << "buffer " << i;
            EXPECT_EQ(done[i].LParam, reinterpret_cast<LPARAM>(&buffers[i])) << "buffer " << i;
            // Both bits are masked in, so the comparison fails if WHDR_DONE is missing and also if
            // WHDR_INQUEUE is still set.
            EXPECT_EQ(done[i].Flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE) << "buffer " << i;
        }
    }

    // Outlive TearDown, which may still return them.
    OutputBuffers& MakeBuffers(std::size_t count, DWORD byteCount) {
        // Frees the buffers of an earlier call, so it must not be called again while those are
        // queued.
        buffers_ = std::make_unique<OutputBuffers>(count, byteCount);
        return *buffers_;
    }

    PlaybackHost host_;
    std::unique_ptr<OutputBuffers> buffers_;
    HWAVEOUT device_ = nullptr;
};

TEST_F(WaveOutBackend, PostsOpenEveryBufferInOrderAndClose) {
    ASSERT_EQ(Open(), MMSYSERR_NOERROR);
    OutputBuffers& buffers = MakeBuffers(3, 4096);
    ASSERT_NO_FATAL_FAILURE(WriteAll(buffers));
    // Unprepare and close both refuse while a buffer is queued, so all three have to be back
    // first.
    ASSERT_TRUE(PumpUntilDone(3));
    for (std::size_t i = 0; i < buffers.Count(); ++i) {
        EXPECT_EQ(waveOutUnprepareHeader(device_, &buffers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
    // The close message is posted, not delivered by the call, and needs this pumping to reach the
    // host.
    testsupport::PumpFor(10);

    ExpectReturnedInOrder(buffers);
    EXPECT_EQ(host_.Events().front().Message, MM_WOM_OPEN);
    EXPECT_EQ(host_.Events().back().Message, MM_WOM_CLOSE);
    EXPECT_EQ(host_.Events().back().WParam, reinterpret_cast<WPARAM>(device_));
    EXPECT_EQ(wavetest::GetStats().outputBytesPlayed, 3u * 4096);
    device_ = nullptr;
}

TEST_F(WaveOutBackend, RealTimePlaysEveryByteAndAnEmptyBufferComesBackToo) {
    Use(wavetest::Pace::RealTime);
    ASSERT_EQ(Open(), MMSYSERR_NOERROR);
    OutputBuffers& buffers = MakeBuffers(4, 8820); // 50 ms each
    // Only the length changes; the data pointer stays valid. The buffer adds nothing to the bytes
    // played, hence 3 * 8820 = 26460 below, but it must still come back in third place.
    buffers[2].dwBufferLength = 0;
    ASSERT_NO_FATAL_FAILURE(WriteAll(buffers));
    ASSERT_TRUE(PumpUntilDone(4));
    ExpectReturnedInOrder(buffers);
    EXPECT_EQ(wavetest::GetStats().outputBytesPlayed, 3u * 8820);
}

TEST_F(WaveOutBackend, ResetReturnsEveryQueuedBufferUnplayedInOrder) {
    Use(wavetest::Pace::RealTime);
    ASSERT_EQ(Open(), MMSYSERR_NOERROR);
    OutputBuffers& buffers = MakeBuffers(3, 176400); // a second each
    ASSERT_NO_FATAL_FAILURE(WriteAll(buffers));
    // The refused close must leave the handle usable, since the reset and the second close go
    // through the same one.
    EXPECT_EQ(waveOutClose(device_), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);
    for (std::size_t i = 0; i < buffers.Count(); ++i) {
        // No messages have been pumped since the reset, so this shows that the flags are already
        // final when waveOutReset returns.
        EXPECT_EQ(buffers[i].dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE) << "buffer " << i;
    }
    // One buffer is 176400 bytes, so a smaller count means that not even the first was played to
    // its end.
    EXPECT_LT(wavetest::GetStats().outputBytesPlayed, 176400u);
    ASSERT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
    // The done messages are pumped only now, after the close: closing the device must not discard
    // those already posted.
    ASSERT_TRUE(PumpUntilDone(3));
    ExpectReturnedInOrder(buffers);
    device_ = nullptr;
}

TEST_F(WaveOutBackend, BuffersWrittenFromAnotherThreadComeBackToTheWindowsThread) {
    ASSERT_EQ(Open(), MMSYSERR_NOERROR);
    OutputBuffers& buffers = MakeBuffers(20, 1024);
    std::thread writer([&] { WriteAll(buffers); });
    // The windows' thread is blocked here and pumps nothing, so the writes must be able to finish
    // without it. The done messages wait until PumpUntilDone.
    writer.join();
    ASSERT_TRUE(PumpUntilDone(20));
    ExpectReturnedInOrder(buffers);
}

struct THeaderCase {
    std::string name;
    // Runs on an open real-time device with one long buffer queued; returns the call's result.
    MMRESULT (*call)(HWAVEOUT device, WAVEHDR& queued, WAVEHDR& fresh);
    MMRESULT expected;
};

// Takes the fixture's set-up and adds the parameter; a plain TestWithParam would not share
// WaveOutBackend's device and buffers.
class WaveOutHeaderRules : public WaveOutBackend, public testing::WithParamInterface<THeaderCase> {};

TEST_P(WaveOutHeaderRules, Result) {
    Use(wavetest::Pace::RealTime);
    ASSERT_EQ(Open(), MMSYSERR_NOERROR);
    // Each buffer is 352800 bytes, two seconds of sound, so the first is still queued when the
    // call under test runs. The second is neither prepared nor written. TearDown resets the device
    // and so gets the first one back.
    OutputBuffers& buffers = MakeBuffers(2, 176400 * 2);
    ASSERT_EQ(waveOutPrepareHeader(device_, &buffers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device_, &buffers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(GetParam().call(device_, buffers[0], buffers[1]), GetParam().expected);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// THeaderCase. Each takes the handle, the queued header and the fresh one, and leaves unnamed what
// it does not use.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveOutHeaderRules,
    testing::Values(
        THeaderCase{"WriteUnprepared",
                    [](HWAVEOUT d, WAVEHDR&, WAVEHDR& h) { return waveOutWrite(d, &h, sizeof h); },
                    WAVERR_UNPREPARED},
        THeaderCase{"WriteQueuedAgain",
                    [](HWAVEOUT d, WAVEHDR& q, WAVEHDR&) { return waveOutWrite(d, &q, sizeof q); },
                    WAVERR_STILLPLAYING},
        THeaderCase{"UnprepareQueued",
                    [](HWAVEOUT d, WAVEHDR& q, WAVEHDR&) { return waveOutUnprepareHeader(d, &q, sizeof q); },
                    WAVERR_STILLPLAYING},
        THeaderCase{"PrepareQueued",
                    [](HWAVEOUT d, WAVEHDR& q, WAVEHDR&) { return waveOutPrepareHeader(d, &q, sizeof q); },
                    WAVERR_STILLPLAYING},
        THeaderCase{"PrepareWithoutData",
                    [](HWAVEOUT d, WAVEHDR&, WAVEHDR& h) {
                        // The length stays at 352800, so the missing data is the only thing wrong
                        // with this header.
                        h.lpData = nullptr;
                        return waveOutPrepareHeader(d, &h, sizeof h);
                    },
                    MMSYSERR_INVALPARAM},
        THeaderCase{
            "ShortHeader",
            [](HWAVEOUT d, WAVEHDR&, WAVEHDR& h) { return waveOutPrepareHeader(d, &h, sizeof h - 1); },
            MMSYSERR_INVALPARAM},
        THeaderCase{"NoHeader",
                    [](HWAVEOUT d, WAVEHDR&, WAVEHDR&) { return waveOutWrite(d, nullptr, sizeof(WAVEHDR)); },
                    MMSYSERR_INVALPARAM},
        THeaderCase{"CloseWhileQueued", [](HWAVEOUT d, WAVEHDR&, WAVEHDR&) { return waveOutClose(d); },
                    WAVERR_STILLPLAYING},
        THeaderCase{"UnknownHandle",
                    [](HWAVEOUT, WAVEHDR&, WAVEHDR&) { return waveOutReset(reinterpret_cast<HWAVEOUT>(16)); },
                    MMSYSERR_INVALHANDLE}),
    testsupport::CaseName());

// Derives the two dependent fields so that they agree with the rest: 2 channels of 24 bits give a
// block of 6 bytes and, at 48000 Hz, 288000 bytes a second. With 12 bits the block is 3 bytes,
// still consistent, so that case tests the sample size alone.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, channels, rate, 0, static_cast<WORD>(channels * bits / 8), bits, 0};
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

struct TOpenCase {
    std::string name;
    WAVEFORMATEX format;
    UINT deviceId;
    DWORD flags;
    // What the backend is set to answer. Where this is MMSYSERR_NOERROR and expected is an error,
    // the refusal is not the configured one but comes from the arguments.
    MMRESULT backendResult;
    MMRESULT expected;
};

class WaveOutOpenResults : public WaveOutBackend, public testing::WithParamInterface<TOpenCase> {};

TEST_P(WaveOutOpenResults, Result) {
    const TOpenCase& c = GetParam();
    Use(wavetest::Pace::AsFastAsQueued, c.backendResult);
    EXPECT_EQ(
        waveOutOpen(&device_, c.deviceId, &c.format, reinterpret_cast<DWORD_PTR>(host_.Handle()), 0, c.flags),
        c.expected);
    // Gives an open message time to arrive, so that the count of 0 for a refused open means
    // something.
    testsupport::PumpFor(5);
    EXPECT_EQ(host_.Count(MM_WOM_OPEN), c.expected == MMSYSERR_NOERROR ? 1u : 0u);
    if (c.expected != MMSYSERR_NOERROR) {
        // The slot must stay null after a refusal; TearDown would otherwise try to reset and close
        // it.
        EXPECT_EQ(device_, nullptr);
    }
}

// Leaves nAvgBytesPerSec as it was: for 16-bit stereo at 44100 Hz the block becomes 5 instead of 4
// while the rate stays 176400 bytes a second.
WAVEFORMATEX Skewed(WAVEFORMATEX format, int blockAlignDelta) {
    format.nBlockAlign = static_cast<WORD>(format.nBlockAlign + blockAlignDelta);
    return format;
}
// Changes the tag alone, so the format is refused for its tag and not for its layout.
WAVEFORMATEX Tagged(WAVEFORMATEX format, WORD tag) {
    format.wFormatTag = tag;
    return format;
}

constexpr DWORD Window = CALLBACK_WINDOW | WAVE_ALLOWSYNC;
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveOutOpenResults,
    testing::Values(
        TOpenCase{"Stereo16", Pcm(2, 16, 44100), WAVE_MAPPER, Window, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
        TOpenCase{"Mono8", Pcm(1, 8, 22050), WAVE_MAPPER, Window, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
        TOpenCase{"Stereo24", Pcm(2, 24, 48000), WAVE_MAPPER, Window, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
        TOpenCase{"WithoutAllowSync", Pcm(2, 16, 44100), WAVE_MAPPER, CALLBACK_WINDOW, MMSYSERR_NOERROR,
                  MMSYSERR_NOERROR},
        TOpenCase{"TwelveBits", Pcm(2, 12, 44100), WAVE_MAPPER, Window, MMSYSERR_NOERROR, WAVERR_BADFORMAT},
        TOpenCase{"NoChannels", Pcm(0, 16, 44100), WAVE_MAPPER, Window, MMSYSERR_NOERROR, WAVERR_BADFORMAT},
        TOpenCase{"WrongBlockAlign", Skewed(Pcm(2, 16, 44100), 1), WAVE_MAPPER, Window, MMSYSERR_NOERROR,
                  WAVERR_BADFORMAT},
        TOpenCase{"NotPcm", Tagged(Pcm(2, 16, 44100), 3), WAVE_MAPPER, Window, MMSYSERR_NOERROR,
                  WAVERR_BADFORMAT},
        TOpenCase{"DeviceZero", Pcm(2, 16, 44100), 0, Window, MMSYSERR_NOERROR, MMSYSERR_BADDEVICEID},
        TOpenCase{"FunctionCallback", Pcm(2, 16, 44100), WAVE_MAPPER, 0x00030000u, MMSYSERR_NOERROR,
                  MMSYSERR_INVALFLAG},
        TOpenCase{"RefusedAllocated", Pcm(2, 16, 44100), WAVE_MAPPER, Window, MMSYSERR_ALLOCATED,
                  MMSYSERR_ALLOCATED},
        TOpenCase{"RefusedNoDriver", Pcm(2, 16, 44100), WAVE_MAPPER, Window, MMSYSERR_NODRIVER,
                  MMSYSERR_NODRIVER},
        TOpenCase{"RefusedNoMemory", Pcm(2, 16, 44100), WAVE_MAPPER, Window, MMSYSERR_NOMEM, MMSYSERR_NOMEM},
        TOpenCase{"RefusedSync", Pcm(2, 16, 44100), WAVE_MAPPER, Window, WAVERR_SYNC, WAVERR_SYNC}),
    testsupport::CaseName());

TEST_F(WaveOutBackend, OpenRefusesAMissingWindowOrHandleSlot) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    EXPECT_EQ(waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
    // CALLBACK_NULL needs no window, so in this call and the next the null pointer is the only
    // reason to refuse.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutOpen(&device_, WAVE_MAPPER, nullptr, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
    EXPECT_EQ(device_, nullptr);
}

TEST_F(WaveOutBackend, AClosedHandleIsInvalid) {
    ASSERT_EQ(Open(), MMSYSERR_NOERROR);
    // Keeps the value for the calls below, while device_ is cleared so that TearDown does not
    // close the handle again.
    const HWAVEOUT closed = device_;
    ASSERT_EQ(waveOutClose(closed), MMSYSERR_NOERROR);
    device_ = nullptr;
    OutputBuffers& buffers = MakeBuffers(1, 64);
    EXPECT_EQ(waveOutPrepareHeader(closed, &buffers[0], sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    // This header was never prepared, yet the expected answer is not WAVERR_UNPREPARED: the handle
    // is checked before the header.
    EXPECT_EQ(waveOutWrite(closed, &buffers[0], sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutReset(closed), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(closed), MMSYSERR_INVALHANDLE);
}

} // namespace
