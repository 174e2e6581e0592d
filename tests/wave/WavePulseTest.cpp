// Wave-in capture from the private sound server: a tone played into test_sink comes back from its monitor.
#include "CaptureHarness.h"
#include "MessageBoxRecorder.h"
#include "StreamKiller.h"
#include "TonePlayer.h"
#include "WaveInTestCalls.h"
#include "win/WaveTestBackend.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace win;
using namespace wavetests;

// As a fraction of full scale: TonePlayer multiplies it by 32767, so the samples peak near 16384.
constexpr double Amplitude = 0.5;
constexpr DWORD BufferFrames = 1024;

// A failed query gives an empty name, which FindDevice passes over because it holds neither part.
std::string DeviceName(UINT deviceId) {
    WaveInCaps caps{};
    return GetWaveInCaps(deviceId, &caps) == MMSYSERR_NOERROR ? caps.name : "";
}

// The wave-in device whose name holds every part, or WAVE_MAPPER.
UINT FindDevice(const std::string& part1, const std::string& part2) {
    // The first match wins. WAVE_MAPPER can stand for "not found" because it is not an index in
    // the list.
    for (UINT i = 0; i < waveInGetNumDevs(); ++i) {
        const std::string name = DeviceName(i);
        if (name.find(part1) != std::string::npos && name.find(part2) != std::string::npos) {
            return i;
        }
    }
    return WAVE_MAPPER;
}

class PulseCapture : public CaptureTest {
protected:
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh and export its lines";
        }
        // Sends the wave calls to the sound server even if an earlier test in this process left
        // the test backend enabled.
        wavetest::Disable();
        deviceId_ = FindDevice("TestSink", "Monitor");
        ASSERT_NE(deviceId_, WAVE_MAPPER)
            << "no monitor of TestSink among " << waveInGetNumDevs() << " devices";
    }
};

TEST_F(PulseCapture, ListsEverySourceMonitorsIncludedInServerOrder) {
    const UINT count = waveInGetNumDevs();
    const UINT second = FindDevice("SecondSink", "Monitor");
    // WAVE_MAPPER is the largest UINT, so without this check a missing second sink would still
    // pass the comparison below.
    ASSERT_NE(second, WAVE_MAPPER);
    // The sinks were made in this order, so their monitors have rising indexes.
    EXPECT_LT(deviceId_, second);
    EXPECT_EQ(DeviceName(deviceId_), "Monitor of TestSink");
    WaveInCaps caps{};
    // Indexes run from 0 to count - 1, so count itself is the first unknown device.
    EXPECT_EQ(GetWaveInCaps(count, &caps), MMSYSERR_BADDEVICEID);
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    EXPECT_EQ(waveInOpen(&device_, count, &format, recorder_.Callback(), 0, CALLBACK_WINDOW),
              MMSYSERR_BADDEVICEID);
    // Only the sample size is changed; the block size and byte rate remain those that Pcm16 set
    // for 16 bits.
    const WAVEFORMATEX eightBit = [] {
        WAVEFORMATEX f = Pcm16(Rate, 1);
        f.wBitsPerSample = 8;
        return f;
    }();
    EXPECT_EQ(waveInOpen(&device_, deviceId_, &eightBit, recorder_.Callback(), 0, CALLBACK_WINDOW),
              WAVERR_BADFORMAT);
    EXPECT_EQ(device_, nullptr);
}

TEST_F(PulseCapture, RecordsThePlayedToneWholeAndInTime) {
    TonePlayer player("test_sink", ToneHz, Amplitude, Rate);
    // The player connects on its own thread. The wait lets the tone reach the sink before capture
    // starts, and a failed connection then shows as an error here and not later as silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(player.Error(), "");
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    CaptureBuffers& buffers = MakeBuffers(8, BufferFrames, format);
    ASSERT_NO_FATAL_FAILURE(StartRecycling(format, buffers));
    // Integer division: 44100 / 1024 gives 43 buffers, just under a second.
    constexpr std::size_t OneSecond = Rate / BufferFrames;
    ASSERT_TRUE(recorder_.PumpUntilData(OneSecond, TimeoutMs)) << recorder_.DataCount() << " buffers";
    EXPECT_EQ(LostBytes(device_), 0u);
    // Taken before the reset, and it may exceed 43. Buffers up to this index were completed by
    // capture and must be full; later ones are returned by the reset and may hold less.
    const std::size_t full = recorder_.DataCount();
    ResetAndClose();
    // With recycling, all eight buffers are queued again at the reset, so eight more messages are
    // due.
    EXPECT_TRUE(recorder_.PumpUntilData(full + buffers.Count(), TimeoutMs));
    ASSERT_EQ(player.Error(), "");

    const auto data = recorder_.Data();
    for (std::size_t i = 0; i < full; ++i) {
        EXPECT_EQ(data[i].bytesRecorded, BufferFrames * format.nBlockAlign) << "buffer " << i;
        // Recycled buffers go to the back of the queue, so the order repeats: message 8 carries
        // buffer 0 again.
        EXPECT_EQ(buffers.IndexOf(data[i].header), i % buffers.Count()) << "buffer " << i;
    }
    // The buffers keep pace with the clock (1024 frames are 23.2 ms), not seconds' worth gathered and sent
    // at once. The server's own blocks differ in size, so single intervals vary; their mean does not.
    const double meanMs =
        std::chrono::duration<double, std::milli>(data[full - 1].dispatchedAt - data[0].dispatchedAt)
            .count() /
        static_cast<double>(full - 1);
    EXPECT_GT(meanMs, 18.0);
    EXPECT_LT(meanMs, 30.0);

    for (WORD channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        auto samples = Channel(recorder_.Captured(), 2, channel);
        // The tone may begin after the first frames if the sink started late.
        const auto onset =
            std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 1000; });
        // Must come before the erase, which would empty the vector if no sample passed the
        // threshold.
        ASSERT_NE(onset, samples.end()) << "silence";
        samples.erase(samples.begin(), onset);
        // At least half a second has to remain, or the two measurements below would rest on too
        // little of the tone.
        ASSERT_GT(samples.size(), Rate / 2);
        EXPECT_NEAR(SineAmplitude(samples, ToneHz, Rate), Amplitude, 0.01);
        EXPECT_LT(WorstSineStep(samples, ToneHz, Rate), 8.0);
    }
}

TEST_F(PulseCapture, ResetMidBufferReturnsThePartlyFilledOneAndTheEmptyOnes) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    ASSERT_EQ(Open(format), MMSYSERR_NOERROR);
    // The first buffer sets the fragment size; the long second one is still filling at the reset.
    CaptureBuffers& buffers = MakeBuffers(std::vector<DWORD>{BufferFrames, 10 * Rate, BufferFrames}, format);
    ASSERT_EQ(buffers.PrepareAndAddAll(device_), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(device_), MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder_.PumpUntilData(1, TimeoutMs));
    // 200 ms is about 8820 frames, far short of the 441000 in the second buffer, so that one is
    // partly filled and the third untouched.
    testsupport::PumpFor(200);
    ASSERT_EQ(recorder_.DataCount(), 1u);
    ResetAndClose();
    EXPECT_TRUE(recorder_.PumpUntilData(3, TimeoutMs));
    // Waits on after the third message so that a buffer returned twice would be caught by the
    // exact count below.
    testsupport::PumpFor(100);

    const auto data = recorder_.Data();
    ASSERT_EQ(data.size(), 3u);
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(buffers.IndexOf(data[i].header), i) << "buffer " << i;
    }
    EXPECT_EQ(data[0].bytesRecorded, buffers[0].dwBufferLength);
    EXPECT_GT(data[1].bytesRecorded, 0u);
    EXPECT_LT(data[1].bytesRecorded, buffers[1].dwBufferLength);
    // The reset may stop anywhere in time but must not leave half a frame in the buffer.
    EXPECT_EQ(data[1].bytesRecorded % format.nBlockAlign, 0u);
    EXPECT_EQ(data[2].bytesRecorded, 0u);
}

TEST_F(PulseCapture, ALostStreamStopsFillingAndResetStillReturnsEverything) {
    const WAVEFORMATEX format = Pcm16(Rate, 2);
    CaptureBuffers& buffers = MakeBuffers(4, BufferFrames, format);
    ASSERT_NO_FATAL_FAILURE(StartRecycling(format, buffers));
    ASSERT_TRUE(recorder_.PumpUntilData(3, TimeoutMs));

    // Our stream is the only record stream on the test server.
    std::string error;
    ASSERT_EQ(KillRecordStreams(error), 1) << error;
    // Lets buffers completed before the kill arrive first. The 200 ms that follow are worth more
    // than eight buffers, so a stream still running would raise the count.
    testsupport::PumpFor(300);
    const std::size_t beforeQuiet = recorder_.DataCount();
    testsupport::PumpFor(200);
    EXPECT_EQ(recorder_.DataCount(), beforeQuiet) << "the device went on after its stream was killed";

    // Has to precede the reset, or the recorder would hand the returned buffers straight back to
    // the device.
    recorder_.SetRecycle(false);
    ASSERT_EQ(waveInReset(device_), MMSYSERR_NOERROR);
    EXPECT_TRUE(recorder_.PumpUntilData(beforeQuiet + buffers.Count(), TimeoutMs));
    // A lost device stays lost.
    EXPECT_EQ(waveInStart(device_), MMSYSERR_NODRIVER);
    ASSERT_EQ(waveInClose(device_), MMSYSERR_NOERROR);
    device_ = nullptr;
    testsupport::PumpFor(50);
    // Closing must add no messages: the reset has already returned all four buffers, each once.
    EXPECT_EQ(recorder_.DataCount(), beforeQuiet + buffers.Count());
}

} // namespace
