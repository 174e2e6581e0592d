// Wave-in semantics checked against the test backend: buffer order, reset, close, result codes, injected
// failures and the backend's counters.
#include "win/WaveTestBackend.h"

#include "CaptureHarness.h"
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "WaveInTestCalls.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace win;
using namespace wavetests;
using testsupport::CaseName;
using testsupport::PrintTo;

// Builds the configuration the tests pass to wavetest::Enable. The defaults inject no failure.
// failAfter is the number of successes let through before failAt strikes, so Add with 2 fails on
// the third waveInAddBuffer.
wavetest::Config With(wavetest::Pace pace, wavetest::FailAt failAt = wavetest::FailAt::Nothing,
                      UINT failAfter = 0, MMRESULT failResult = MMSYSERR_ERROR) {
    wavetest::Config config;
    // Tone and amplitude must stay in step with the tone test, which measures the captured samples
    // against ToneHz and 0.5.
    config.toneHz = ToneHz;
    config.amplitude = 0.5;
    config.pace = pace;
    config.failAt = failAt;
    config.failAfter = failAfter;
    config.failResult = failResult;
    return config;
}

// Runs each test on the test backend at its fastest pace with zeroed counters. A test that needs
// another pace, a failure or more devices calls wavetest::Enable again before it opens a device.
// device_ and recorder_ are inherited from CaptureTest.
class TestBackend : public CaptureTest {
protected:
    void SetUp() override {
        wavetest::Enable(With(wavetest::Pace::AsFastAsQueued));
        // The tests compare opens, closes and delivered buffers with exact numbers, so counts from
        // an earlier test must not carry over.
        wavetest::ResetStats();
    }
    void TearDown() override {
        // Has to run before the count is checked: some tests end with the device still open, for
        // example after a close refused with WAVERR_STILLPLAYING.
        CaptureTest::TearDown();
        EXPECT_EQ(wavetest::GetStats().openDevices, 0u);
        wavetest::Disable();
    }
};

TEST_F(TestBackend, FillsBuffersInOrderWithAContinuousTone) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    CaptureBuffers& buffers = MakeBuffers(4, 300, format);
    // A fatal assertion inside a helper only leaves that helper. The wrapper makes the test stop
    // here too, instead of pumping for data that cannot come.
    ASSERT_NO_FATAL_FAILURE(StartRecycling(format, buffers));
    ASSERT_TRUE(recorder_.PumpUntilData(12, TimeoutMs));
    // Copied now because the messages are compared with the handle after the device has been
    // closed.
    const HWAVEIN device = device_;
    ResetAndClose();
    testsupport::PumpFor(20);

    const auto& messages = recorder_.Messages();
    // Twelve data messages were waited for, and the open and close messages frame them: 12 + 2 =
    // 14. More data may have arrived before the reset, hence no exact count.
    ASSERT_GE(messages.size(), 14u);
    EXPECT_EQ(messages.front().message, MM_WIM_OPEN);
    EXPECT_EQ(messages.back().message, MM_WIM_CLOSE);
    const auto data = recorder_.Data();
    std::size_t full = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE("buffer " + std::to_string(i));
        EXPECT_EQ(data[i].device, device);
        // Recycling puts each returned buffer at the end of the queue, so the four come round in
        // turn: message 5 must carry buffer 1, message 8 buffer 0.
        EXPECT_EQ(buffers.IndexOf(data[i].header), i % 4);
        EXPECT_EQ(data[i].flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        // A full buffer is 300 frames of 4 bytes, or 1200 bytes. The first twelve must be full
        // since they arrived before the reset; later ones may have been returned unfilled and are
        // left out of the count compared with buffersDelivered.
        full += data[i].bytesRecorded == 1200 ? 1 : 0;
        if (i < 12) {
            EXPECT_EQ(data[i].bytesRecorded, 1200u);
        }
    }
    for (WORD channel = 0; channel < 2; ++channel) {
        // All captured buffers are measured as one signal per channel, so that a gap or a repeated
        // stretch where two buffers meet counts as an error.
        const auto samples = Channel(recorder_.Captured(), 2, channel);
        EXPECT_NEAR(SineAmplitude(samples, ToneHz, Rate), 0.5, 0.001) << "channel " << channel;
        EXPECT_LT(WorstSineStep(samples, ToneHz, Rate), 4.0) << "channel " << channel;
    }
    const wavetest::Stats stats = wavetest::GetStats();
    EXPECT_EQ(stats.opens, 1u);
    EXPECT_EQ(stats.closes, 1u);
    EXPECT_EQ(stats.buffersDelivered, full);
    // Captured bytes divided by the 4-byte block give frames, which must equal what the backend
    // says it delivered.
    EXPECT_EQ(stats.framesDelivered, recorder_.Captured().size() / format.nBlockAlign);
}

struct ResetCase {
    const char* name;
    wavetest::Pace pace;
    // False resets a device that has buffers queued but was never started.
    bool start;
    // One entry per buffer, in frames rather than bytes.
    std::vector<DWORD> frameCounts;
    bool partialFirst; // the first buffer comes back partly filled
};

class ResetReturns : public TestBackend, public ::testing::WithParamInterface<ResetCase> {};

// Queues the buffers, optionally records for a moment, then resets and closes without pumping in
// between. The headers are checked straight after the reset and the messages only after the close,
// so both the immediate return and the posted order are covered.
TEST_P(ResetReturns, EveryQueuedBufferAtOnceInOrder) {
    const ResetCase& c = GetParam();
    // Replaces the fast pace set in SetUp; at that pace a buffer would be full long before the
    // reset.
    wavetest::Enable(With(c.pace));
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    ASSERT_EQ(Open(format), MMSYSERR_NOERROR);
    CaptureBuffers& buffers = MakeBuffers(c.frameCounts, format);
    ASSERT_EQ(buffers.PrepareAndAddAll(device_), MMSYSERR_NOERROR);
    if (c.start) {
        ASSERT_EQ(waveInStart(device_), MMSYSERR_NOERROR);
        // Long enough to put some frames into the first buffer, far too short to fill it: Rate
        // frames last one second, and about a tenth of that passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(waveInReset(device_), MMSYSERR_NOERROR);
    // All of them are back before a single message has been dispatched.
    for (std::size_t i = 0; i < buffers.Count(); ++i) {
        EXPECT_EQ(buffers[i].dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE) << "buffer " << i;
    }
    EXPECT_EQ(waveInClose(device_), MMSYSERR_NOERROR);
    // The handle is no longer valid, so nothing after this point may use it through device_.
    device_ = nullptr;
    testsupport::PumpFor(20);

    const auto data = recorder_.Data();
    ASSERT_EQ(data.size(), buffers.Count());
    for (std::size_t i = 0; i < data.size(); ++i) {
        SCOPED_TRACE("buffer " + std::to_string(i));
        EXPECT_EQ(buffers.IndexOf(data[i].header), i);
        if (i == 0 && c.partialFirst) {
            EXPECT_GT(data[i].bytesRecorded, 0u);
            EXPECT_LT(data[i].bytesRecorded, buffers[i].dwBufferLength);
            // A partly filled buffer must still end on a whole frame, a multiple of 4 bytes here.
            EXPECT_EQ(data[i].bytesRecorded % format.nBlockAlign, 0u);
        } else {
            EXPECT_EQ(data[i].bytesRecorded, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResetReturns,
    ::testing::Values(ResetCase{"NotStarted", wavetest::Pace::RealTime, false, {1024, 1024, 1024}, false},
                      ResetCase{"MidBuffer", wavetest::Pace::RealTime, true, {Rate, Rate, Rate}, true}),
    CaseName());

// Follows one device through a reset, a silent phase with a queued buffer, and a restart.
// DataCount taken after the reset is the baseline for the later counts.
TEST_F(TestBackend, NothingComesBackAfterResetUntilQueuedAndStartedAgain) {
    const WAVEFORMATEX format = Pcm16(Rate, 1);
    CaptureBuffers& buffers = MakeBuffers(3, 512, format);
    ASSERT_NO_FATAL_FAILURE(StartRecycling(format, buffers));
    ASSERT_TRUE(recorder_.PumpUntilData(9, TimeoutMs));
    // Must come before the reset. Otherwise the recorder would queue the returned buffers again
    // while pumping, and the WHDR_INQUEUE check below would fail.
    recorder_.SetRecycle(false);
    ASSERT_EQ(waveInReset(device_), MMSYSERR_NOERROR);
    testsupport::PumpFor(50);
    const std::size_t afterReset = recorder_.DataCount();
    for (std::size_t i = 0; i < buffers.Count(); ++i) {
        EXPECT_EQ(buffers[i].dwFlags & WHDR_INQUEUE, 0u) << "buffer " << i;
    }

    // Queued again but not started: the device stays quiet.
    ASSERT_EQ(waveInAddBuffer(device_, &buffers[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    testsupport::PumpFor(50);
    EXPECT_EQ(recorder_.DataCount(), afterReset);
    ASSERT_EQ(waveInStart(device_), MMSYSERR_NOERROR);
    EXPECT_TRUE(recorder_.PumpUntilData(afterReset + 1, TimeoutMs));
    // Pumping on after the expected buffer shows that exactly one comes back, as only one was
    // queued.
    testsupport::PumpFor(20);
    EXPECT_EQ(recorder_.DataCount(), afterReset + 1);
    EXPECT_EQ(recorder_.Data().back().header, &buffers[0]);
}

// The delivery thread copies into a buffer without holding the device's lock; a stop or a reset that
// comes meanwhile must wait for the copy, so that no byte of a returned or still queued buffer changes
// afterwards. Large buffers and delays of a few microseconds make the calls land inside copies.
TEST_F(TestBackend, StopAndResetLeaveNoCopyRunningIntoTheirBuffers) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(Open(format), MMSYSERR_NOERROR);
        // Five seconds of audio per buffer, which makes each copy long enough to be interrupted.
        CaptureBuffers& buffers = MakeBuffers(3, 5 * Rate, format);
        ASSERT_EQ(buffers.PrepareAndAddAll(device_), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInStart(device_), MMSYSERR_NOERROR);
        // Spreads the delay over 0 to 1499 microseconds: round 10 waits 530, round 28 waits 1484,
        // and round 30 wraps from 1590 to 90. The loop spins because a sleep could overshoot such
        // short times by far.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round * 53 % 1500);
        while (std::chrono::steady_clock::now() < until) {
        }
        // Even rounds stop and odd rounds reset, so both calls meet a range of delays.
        const bool stop = round % 2 == 0;
        ASSERT_EQ(stop ? StopCapture(device_) : waveInReset(device_), MMSYSERR_NOERROR);
        std::vector<std::vector<char>> seen;
        for (std::size_t i = 0; i < buffers.Count(); ++i) {
            const WAVEHDR& header = buffers[i];
            const bool queued = (header.dwFlags & WHDR_INQUEUE) != 0;
            // At the fast pace a buffer is either filled completely or not touched; a partial
            // count would mean that the call cut a copy short.
            EXPECT_TRUE(header.dwBytesRecorded == 0 || header.dwBytesRecorded == header.dwBufferLength)
                << "buffer " << i << " came back with " << header.dwBytesRecorded << " bytes";
            // After a stop, unfilled buffers may stay queued, but a queued one must not report
            // recorded bytes.
            EXPECT_FALSE(queued && header.dwBytesRecorded != 0) << "buffer " << i;
            // Takes the whole buffer, not just the recorded part, so that a late write anywhere in
            // it is noticed.
            seen.emplace_back(header.lpData, header.lpData + header.dwBufferLength);
            // Relies on fresh buffers being zero-filled: any other byte in a buffer that recorded
            // nothing comes from a copy that was never accounted for.
            if (header.dwBytesRecorded == 0) {
                EXPECT_EQ(std::count(seen.back().begin(), seen.back().end(), 0),
                          std::ptrdiff_t(seen.back().size()))
                    << "buffer " << i << " holds samples without having recorded any";
            }
        }
        // Gives a copy still running time to change something before the comparison with the
        // snapshots.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (std::size_t i = 0; i < buffers.Count(); ++i) {
            EXPECT_TRUE(std::equal(seen[i].begin(), seen[i].end(), buffers[i].lpData)) << "buffer " << i;
        }
        // A stop can leave buffers queued, and the close would then be refused with
        // WAVERR_STILLPLAYING. In odd rounds this is a second reset in a row, which must succeed
        // as well.
        ASSERT_EQ(waveInReset(device_), MMSYSERR_NOERROR);
        ASSERT_EQ(waveInClose(device_), MMSYSERR_NOERROR);
        device_ = nullptr;
        testsupport::PumpFor(1);
    }
}

TEST_F(TestBackend, StopReturnsThePartlyFilledBufferAndKeepsTheEmptyOnes) {
    // Real-time pace is what leaves the first buffer part full: after 100 ms of a one-second
    // buffer, about a tenth is recorded.
    wavetest::Enable(With(wavetest::Pace::RealTime));
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    ASSERT_EQ(Open(format), MMSYSERR_NOERROR);
    CaptureBuffers& buffers = MakeBuffers(2, Rate, format);
    ASSERT_EQ(buffers.PrepareAndAddAll(device_), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(device_), MMSYSERR_NOERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(StopCapture(device_), MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder_.PumpUntilData(1, TimeoutMs));
    const auto data = recorder_.Data();
    EXPECT_EQ(data[0].header, &buffers[0]);
    EXPECT_GT(data[0].bytesRecorded, 0u);
    EXPECT_LT(data[0].bytesRecorded, buffers[0].dwBufferLength);
    // Here stop differs from reset: the untouched second buffer stays in the queue, which is why
    // the close below is refused.
    EXPECT_NE(buffers[1].dwFlags & WHDR_INQUEUE, 0u);
    EXPECT_EQ(waveInClose(device_), WAVERR_STILLPLAYING);
}

// Tries to close three times: with buffers queued, after a reset, and with the stale handle. Just
// the middle one may succeed, count as a close and post MM_WIM_CLOSE.
TEST_F(TestBackend, CloseRefusesWhileBuffersAreQueuedAndPostsClose) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    ASSERT_EQ(Open(format), MMSYSERR_NOERROR);
    CaptureBuffers& buffers = MakeBuffers(2, 256, format);
    ASSERT_EQ(buffers.PrepareAndAddAll(device_), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(device_), WAVERR_STILLPLAYING);
    EXPECT_EQ(wavetest::GetStats().openDevices, 1u);
    ASSERT_EQ(waveInReset(device_), MMSYSERR_NOERROR);
    // Kept apart from device_, which is cleared below, so that the old handle can be tried again
    // and matched with the close message.
    const HWAVEIN closed = device_;
    EXPECT_EQ(waveInClose(closed), MMSYSERR_NOERROR);
    device_ = nullptr;
    EXPECT_EQ(waveInClose(closed), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInStart(closed), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(wavetest::GetStats().closes, 1u);
    testsupport::PumpFor(20);
    ASSERT_FALSE(recorder_.Messages().empty());
    EXPECT_EQ(recorder_.Messages().back().message, MM_WIM_CLOSE);
    EXPECT_EQ(recorder_.Messages().back().device, closed);
}

struct HeaderCase {
    const char* name;
    // Acts on a fresh device and one header of 256 stereo frames; returns the result under test.
    std::function<MMRESULT(HWAVEIN, WAVEHDR&)> act;
    MMRESULT expected;
};

class HeaderRules : public TestBackend, public ::testing::WithParamInterface<HeaderCase> {};

// The device is opened but never started, so a header that a case has queued stays queued while
// the call under test runs.
TEST_P(HeaderRules, Result) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    ASSERT_EQ(Open(format), MMSYSERR_NOERROR);
    CaptureBuffers& buffers = MakeBuffers(1, 256, format);
    EXPECT_EQ(GetParam().act(device_, buffers[0]), GetParam().expected);
}

// Drops the result of the prepare call on purpose: what the caller sees is the answer of
// waveInAddBuffer alone.
MMRESULT PrepareAdd(HWAVEIN device, WAVEHDR& header) {
    waveInPrepareHeader(device, &header, sizeof header);
    return waveInAddBuffer(device, &header, sizeof header);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRules,
    ::testing::Values(
        HeaderCase{"AddUnprepared", [](HWAVEIN d, WAVEHDR& h) { return waveInAddBuffer(d, &h, sizeof h); },
                   WAVERR_UNPREPARED},
        HeaderCase{"AddTwice",
                   [](HWAVEIN d, WAVEHDR& h) {
                       PrepareAdd(d, h);
                       return waveInAddBuffer(d, &h, sizeof h);
                   },
                   WAVERR_STILLPLAYING},
        HeaderCase{"UnprepareQueued",
                   [](HWAVEIN d, WAVEHDR& h) {
                       PrepareAdd(d, h);
                       return waveInUnprepareHeader(d, &h, sizeof h);
                   },
                   WAVERR_STILLPLAYING},
        HeaderCase{"PrepareQueued",
                   [](HWAVEIN d, WAVEHDR& h) {
                       PrepareAdd(d, h);
                       return waveInPrepareHeader(d, &h, sizeof h);
                   },
                   WAVERR_STILLPLAYING},
        HeaderCase{"AddAfterUnprepare",
                   [](HWAVEIN d, WAVEHDR& h) {
                       // Unprepare must undo the prepare fully, so the add is refused just like
                       // one for a header that was never prepared.
                       waveInPrepareHeader(d, &h, sizeof h);
                       waveInUnprepareHeader(d, &h, sizeof h);
                       return waveInAddBuffer(d, &h, sizeof h);
                   },
                   WAVERR_UNPREPARED},
        HeaderCase{"NullHeader",
                   [](HWAVEIN d, WAVEHDR&) { return waveInPrepareHeader(d, nullptr, sizeof(WAVEHDR)); },
                   MMSYSERR_INVALPARAM},
        HeaderCase{"ShortHeaderSize",
                   [](HWAVEIN d, WAVEHDR& h) { return waveInPrepareHeader(d, &h, sizeof h - 1); },
                   MMSYSERR_INVALPARAM},
        HeaderCase{"NoData",
                   [](HWAVEIN d, WAVEHDR& h) {
                       h.lpData = nullptr;
                       return waveInPrepareHeader(d, &h, sizeof h);
                   },
                   MMSYSERR_INVALPARAM},
        HeaderCase{"LessThanOneFrame",
                   [](HWAVEIN d, WAVEHDR& h) {
                       // One byte less than a 16-bit stereo frame, which takes 4.
                       h.dwBufferLength = 3;
                       return PrepareAdd(d, h);
                   },
                   MMSYSERR_INVALPARAM},
        HeaderCase{"ForeignHandle",
                   [](HWAVEIN, WAVEHDR& h) {
                       // The header's own address serves as a handle that is not null but was
                       // never returned by waveInOpen.
                       return waveInPrepareHeader(reinterpret_cast<HWAVEIN>(&h), &h, sizeof h);
                   },
                   MMSYSERR_INVALHANDLE}),
    CaseName());

struct OpenCase {
    const char* name;
    WAVEFORMATEX format;
    UINT deviceId;
    DWORD flags;
    MMRESULT expected;
};

// Takes the format by value, so the edit touches a copy. This lets a table row alter one field of
// an otherwise valid format, such as a block align of 2 where 16-bit stereo needs 4.
WAVEFORMATEX Changed(WAVEFORMATEX format, const std::function<void(WAVEFORMATEX&)>& change) {
    change(format);
    return format;
}

class OpenResults : public TestBackend, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenResults, Result) {
    const OpenCase& c = GetParam();
    // A window is passed just for CALLBACK_WINDOW; the other flags get 0.
    const DWORD_PTR callback = c.flags == CALLBACK_WINDOW ? recorder_.Callback() : 0;
    const MMRESULT result = waveInOpen(&device_, c.deviceId, &c.format, callback, 0, c.flags);
    EXPECT_EQ(result, c.expected);
    // Result, open-device count and handle must agree: a refused open leaves nothing counted and
    // device_ still null.
    EXPECT_EQ(wavetest::GetStats().openDevices, result == MMSYSERR_NOERROR ? 1u : 0u);
    EXPECT_EQ(device_ != nullptr, result == MMSYSERR_NOERROR);
}

// The rows rely on the default of two devices: id 1 is the last valid one and id 2 is out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenResults,
    ::testing::Values(
        OpenCase{"MapperStereo", Pcm16(Rate, 2), WAVE_MAPPER, CALLBACK_WINDOW, MMSYSERR_NOERROR},
        OpenCase{"LastDeviceMono", Pcm16(22050, 1), 1, CALLBACK_WINDOW, MMSYSERR_NOERROR},
        OpenCase{"NoCallback", Pcm16(Rate, 2), 0, CALLBACK_NULL, MMSYSERR_NOERROR},
        OpenCase{"PastLastDevice", Pcm16(Rate, 2), 2, CALLBACK_WINDOW, MMSYSERR_BADDEVICEID},
        OpenCase{"EightBit", Changed(Pcm16(Rate, 1), [](WAVEFORMATEX& f) { f.wBitsPerSample = 8; }),
                 WAVE_MAPPER, CALLBACK_WINDOW, WAVERR_BADFORMAT},
        OpenCase{"ThreeChannels", Pcm16(Rate, 3), WAVE_MAPPER, CALLBACK_WINDOW, WAVERR_BADFORMAT},
        OpenCase{"NoChannels", Pcm16(Rate, 0), WAVE_MAPPER, CALLBACK_WINDOW, WAVERR_BADFORMAT},
        OpenCase{"FloatTag", Changed(Pcm16(Rate, 2), [](WAVEFORMATEX& f) { f.wFormatTag = 3; }), WAVE_MAPPER,
                 CALLBACK_WINDOW, WAVERR_BADFORMAT},
        OpenCase{"WrongBlockAlign", Changed(Pcm16(Rate, 2), [](WAVEFORMATEX& f) { f.nBlockAlign = 2; }),
                 WAVE_MAPPER, CALLBACK_WINDOW, WAVERR_BADFORMAT},
        OpenCase{"RateZero", Pcm16(0, 2), WAVE_MAPPER, CALLBACK_WINDOW, WAVERR_BADFORMAT},
        OpenCase{"UnknownFlag", Pcm16(Rate, 2), WAVE_MAPPER, 0x00050000u, MMSYSERR_INVALFLAG}),
    CaseName());

// Leaves out the window, the handle slot and the format in turn. A callback of 0 is wrong here
// because CALLBACK_WINDOW is set; with CALLBACK_NULL it is accepted.
TEST_F(TestBackend, OpenRefusesAMissingWindowOrHandleSlot) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    EXPECT_EQ(waveInOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &format, recorder_.Callback(), 0, CALLBACK_WINDOW),
              MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveInOpen(&device_, WAVE_MAPPER, nullptr, recorder_.Callback(), 0, CALLBACK_WINDOW),
              MMSYSERR_INVALPARAM);
    EXPECT_EQ(device_, nullptr);
}

TEST_F(TestBackend, ListsTheConfiguredDevices) {
    wavetest::Config config = With(wavetest::Pace::AsFastAsQueued);
    config.deviceCount = 3;
    // Enabled again so that the changed device count takes effect; valid ids are then 0 to 2, and
    // 3 is the first one refused.
    wavetest::Enable(config);
    EXPECT_EQ(waveInGetNumDevs(), 3u);
    WaveInCaps caps{};
    EXPECT_EQ(GetWaveInCaps(2, &caps), MMSYSERR_NOERROR);
    EXPECT_STRNE(caps.name, "");
    EXPECT_EQ(caps.channels, 2);
    EXPECT_EQ(GetWaveInCaps(3, &caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(GetWaveInCaps(0, nullptr), MMSYSERR_INVALPARAM);
}

// Steps of the engine's start-up; the injected failure stops them where it strikes.
struct FailureCase {
    const char* name;
    wavetest::FailAt failAt;
    UINT failAfter;
    MMRESULT failResult;
    // Compared with the text that the test stores in failedAt: open, prepare, add or start.
    const char* failingStep;
    std::size_t failingBuffer; // for prepare and add
};

class InjectedFailure : public TestBackend, public ::testing::WithParamInterface<FailureCase> {};

// Opens, prepares and adds four buffers, then starts, and stops at the first step that fails. It
// then checks which step and buffer failed, and that cleaning up returns exactly the buffers
// queued until then.
TEST_P(InjectedFailure, StrikesItsStepAndLeavesNothingBehind) {
    const FailureCase& c = GetParam();
    wavetest::Enable(With(wavetest::Pace::AsFastAsQueued, c.failAt, c.failAfter, c.failResult));
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    // Doubles as the go-ahead for the following steps: each runs only while this still says none.
    std::string failedAt = "none";
    std::size_t failedBuffer = 0;
    MMRESULT result = Open(format);
    CaptureBuffers& buffers = MakeBuffers(4, 256, format);
    if (result != MMSYSERR_NOERROR) {
        failedAt = "open";
    }
    for (std::size_t i = 0; failedAt == "none" && i < buffers.Count(); ++i) {
        // Set before the calls so that it names the buffer being worked on when one fails. In
        // ThirdAdd, buffers 0 and 1 pass and the add at index 2 fails.
        failedBuffer = i;
        if ((result = waveInPrepareHeader(device_, &buffers[i], sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            failedAt = "prepare";
        } else if ((result = waveInAddBuffer(device_, &buffers[i], sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            failedAt = "add";
        }
    }
    if (failedAt == "none" && (result = waveInStart(device_)) != MMSYSERR_NOERROR) {
        failedAt = "start";
    }
    EXPECT_EQ(failedAt, c.failingStep);
    EXPECT_EQ(result, c.failResult);
    if (failedAt == "prepare" || failedAt == "add") {
        EXPECT_EQ(failedBuffer, c.failingBuffer);
        EXPECT_EQ(buffers[failedBuffer].dwFlags & WHDR_INQUEUE, 0u);
    }
    if (device_ != nullptr) {
        // Buffers before the failing one are in the queue, so their number equals its index: 0 for
        // FirstPrepare, 2 for ThirdAdd. When the start fails all four are queued, while
        // failedBuffer stands at 3.
        const std::size_t queued = failedAt == "start" ? buffers.Count() : failedBuffer;
        ResetAndClose();
        testsupport::PumpFor(20);
        EXPECT_EQ(recorder_.DataCount(), queued);
    }
    EXPECT_EQ(wavetest::GetStats().openDevices, 0u);
    // The device never got as far as running, so not one frame may have been delivered, even at
    // the fast pace.
    EXPECT_EQ(wavetest::GetStats().framesDelivered, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InjectedFailure,
    ::testing::Values(FailureCase{"Open", wavetest::FailAt::Open, 0, MMSYSERR_ALLOCATED, "open", 0},
                      FailureCase{"FirstPrepare", wavetest::FailAt::Prepare, 0, MMSYSERR_NOMEM, "prepare", 0},
                      FailureCase{"ThirdAdd", wavetest::FailAt::Add, 2, MMSYSERR_ERROR, "add", 2},
                      FailureCase{"Start", wavetest::FailAt::Start, 0, MMSYSERR_NODRIVER, "start", 0}),
    CaseName());

} // namespace

namespace win::wavetest {
// Also used as the name suffix of the test instances, where GoogleTest accepts letters, digits and
// underscores, so keep spaces and punctuation out.
const char* PaceName(Pace pace) {
    return pace == Pace::RealTime ? "RealTime" : "AsFastAsQueued";
}
// GoogleTest finds this overload through the namespace of its argument, so it has to stand in the
// same namespace as Pace and not in the unnamed one.
void PrintTo(Pace pace, std::ostream* out) {
    *out << PaceName(pace);
}
} // namespace win::wavetest

namespace {

class LostMidRecording : public TestBackend, public ::testing::WithParamInterface<wavetest::Pace> {};

TEST_P(LostMidRecording, StopsDeliveringAndResetStillReturnsEverything) {
    // For MidRecording the failAfter value counts delivered buffers: three arrive, then the device
    // is lost.
    constexpr UINT Delivered = 3;
    wavetest::Enable(With(GetParam(), wavetest::FailAt::MidRecording, Delivered));
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    CaptureBuffers& buffers = MakeBuffers(4, 441, format);
    ASSERT_NO_FATAL_FAILURE(StartRecycling(format, buffers));
    ASSERT_TRUE(recorder_.PumpUntilData(Delivered, TimeoutMs));
    // Ten buffers' worth of time: a working device would have delivered them.
    testsupport::PumpFor(100);
    EXPECT_EQ(recorder_.DataCount(), Delivered);
    // From here on the buffers that the reset hands back must stay with the test, so that the
    // final count is the three delivered plus the four returned.
    recorder_.SetRecycle(false);
    ASSERT_EQ(waveInReset(device_), MMSYSERR_NOERROR);
    // A lost device stays lost.
    EXPECT_EQ(waveInStart(device_), MMSYSERR_NODRIVER);
    ResetAndClose();
    testsupport::PumpFor(20);

    const auto data = recorder_.Data();
    ASSERT_EQ(data.size(), Delivered + buffers.Count());
    for (std::size_t i = Delivered; i < data.size(); ++i) {
        EXPECT_EQ(data[i].bytesRecorded, 0u) << "buffer " << i;
    }
    // The never-filled buffer comes first, then the re-queued ones in their order.
    EXPECT_EQ(buffers.IndexOf(data[Delivered].header), Delivered);
    EXPECT_EQ(wavetest::GetStats().buffersDelivered, Delivered);
    // Three full buffers of 441 frames make 1323; the four empty ones returned by the reset add
    // nothing.
    EXPECT_EQ(wavetest::GetStats().framesDelivered, Delivered * 441u);
}

INSTANTIATE_TEST_SUITE_P(Paces, LostMidRecording,
                         ::testing::Values(wavetest::Pace::AsFastAsQueued, wavetest::Pace::RealTime),
                         [](const auto& testInfo) {
                             return std::string(wavetest::PaceName(testInfo.param));
                         });

// Decisions taken once per process run in a child process of their own.
class ProcessWide : public ::testing::Test {
protected:
    // In this style the child starts the test program afresh instead of continuing from a fork, so
    // wave calls made by earlier tests cannot have settled the choice of backend already.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The variable is set inside the child before its first wave call and leaves the parent's
// environment alone. The child reports through its exit code: 0 if the default device count shows
// up and the test backend is enabled.
TEST_F(ProcessWide, EnvironmentChoosesTheTestBackendAtTheFirstCall) {
    EXPECT_EXIT(
        {
            setenv("ZORVANE_WAVE_BACKEND", "test", 1);
            const bool chosen = waveInGetNumDevs() == wavetest::Config{}.deviceCount && wavetest::IsEnabled();
            std::exit(chosen ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With the test backend off and PULSE_SERVER naming a socket that does not exist, the child
// expects no devices, MMSYSERR_NODRIVER from both open and the capability query, and a handle that
// is still null.
TEST_F(ProcessWide, NoServerMeansNoDriver) {
    EXPECT_EXIT(
        {
            unsetenv("ZORVANE_WAVE_BACKEND");
            setenv("PULSE_SERVER", "unix:/nonexistent/zorvane-wave-test", 1);
            wavetest::Disable();
            const WAVEFORMATEX format = Pcm16(Rate, 2);
            HWAVEIN device = nullptr;
            WaveInCaps caps{};
            const bool noDriver =
                waveInGetNumDevs() == 0 &&
                waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NODRIVER &&
                GetWaveInCaps(0, &caps) == MMSYSERR_NODRIVER && device == nullptr;
            std::exit(noDriver ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
