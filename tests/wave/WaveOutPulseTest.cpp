// Wave-out through the private sound server: buffers played into the second null sink, whose monitor a
// stream of the test's own records; reset and a lost stream.
#include "CaptureHarness.h"
#include "MessageBoxRecorder.h"
#include "MonitorRecorder.h"
#include "PlaybackHost.h"
#include "RecordTestFiles.h"
#include "StreamKiller.h"
#include "win/WaveOut.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace win;
using namespace wavetests;

constexpr double PlayedHz = 440.0;
constexpr int ToneThreshold = 4000; // the tone's peak is 16384

// Milliseconds from the first to the last sample of the left channel above the threshold; 0 without one.
double ToneMs(const std::vector<std::int16_t>& stereo, std::vector<std::int16_t>* inside = nullptr) {
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        if (std::abs(stereo[i]) > ToneThreshold) {
            first = last == 0 ? i / 2 : first;
            last = i / 2;
        }
    }
    if (inside != nullptr) {
        for (std::size_t frame = first + 1000; frame + 1000 < last; ++frame) {
            inside->push_back(stereo[2 * frame]);
        }
    }
    return static_cast<double>(last - first) * 1000.0 / Rate;
}

class PulsePlayback : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Read when the layer first reaches the server: the default output becomes the second sink.
        setenv("PULSE_SINK", "second_sink", 1);
    }
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh and export its lines";
        }
        recorder_ = std::make_unique<playbacktest::MonitorRecorder>("second_sink.monitor");
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return recorder_->Recording() || !recorder_->Error().empty(); }, TimeoutMs));
        const WAVEFORMATEX format = Pcm16(Rate, 2);
        ASSERT_EQ(waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(host_.Handle()), 0,
                              CALLBACK_WINDOW | WAVE_ALLOWSYNC),
                  MMSYSERR_NOERROR);
    }
    void TearDown() override {
        if (device_ != nullptr) {
            waveOutReset(device_);
            waveOutClose(device_);
        }
    }

    // Splits the tone into buffers of the given sizes (the last takes the rest) and queues them.
    void Queue(const std::vector<std::int16_t>& tone, const std::vector<DWORD>& sizes) {
        const std::string bytes = recordtest::SampleBytes(tone);
        std::size_t at = 0;
        for (std::size_t i = 0; at < bytes.size(); ++i) {
            const std::size_t size =
                i < sizes.size() ? std::min<std::size_t>(sizes[i], bytes.size() - at) : bytes.size() - at;
            data_.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            data_.back().reserve(1); // an empty buffer still has an address
            at += size;
        }
        headers_.resize(data_.size());
        for (std::size_t i = 0; i < data_.size(); ++i) {
            headers_[i].lpData = data_[i].data();
            headers_[i].dwBufferLength = static_cast<DWORD>(data_[i].size());
            ASSERT_EQ(waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveOutWrite(device_, &headers_[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
    }
    bool PumpUntilDone(std::size_t count) {
        return testsupport::PumpUntil([&] { return host_.Count(MM_WOM_DONE) >= count; }, TimeoutMs);
    }
    // Closes the device, lets what the server holds play out and ends the recording.
    std::vector<std::int16_t> CloseAndRecord() {
        EXPECT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
        device_ = nullptr;
        testsupport::PumpFor(400);
        recorder_->Stop();
        EXPECT_EQ(recorder_->Error(), "");
        return recorder_->Samples();
    }

    playbacktest::PlaybackHost host_;
    std::unique_ptr<playbacktest::MonitorRecorder> recorder_;
    std::vector<std::vector<char>> data_;
    std::vector<WAVEHDR> headers_;
    HWAVEOUT device_ = nullptr;
};

TEST_F(PulsePlayback, BuffersOfAnySizePlayAsOneWholeTone) {
    // Sizes that split frames between buffers, and an empty one.
    ASSERT_NO_FATAL_FAILURE(
        Queue(recordtest::Tone(44100, 2, 16384, PlayedHz), {4098, 0, 10001, 33335, 65536}));
    ASSERT_TRUE(PumpUntilDone(headers_.size()));
    const auto recorded = CloseAndRecord();
    std::vector<std::int16_t> inside;
    EXPECT_NEAR(ToneMs(recorded, &inside), 1000, 5);
    EXPECT_NEAR(SineAmplitude(inside, PlayedHz, Rate), 0.5, 0.02);
    EXPECT_LT(WorstSineStep(inside, PlayedHz, Rate), 200);
    EXPECT_EQ(host_.Count(MM_WOM_CLOSE), 1u);
}

TEST_F(PulsePlayback, ResetCutsTheToneAndReturnsTheBufferAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Queue(recordtest::Tone(44100 * 5, 2, 16384, PlayedHz), {}));
    testsupport::PumpFor(300);
    ASSERT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);
    EXPECT_EQ(headers_[0].dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
    ASSERT_TRUE(PumpUntilDone(1));
    const double ms = ToneMs(CloseAndRecord());
    EXPECT_GT(ms, 100);
    EXPECT_LT(ms, 2500);
}

TEST_F(PulsePlayback, ALostStreamGivesItsBuffersBackAndTakesNoMore) {
    ASSERT_NO_FATAL_FAILURE(Queue(recordtest::Tone(44100 * 5, 2, 16384, PlayedHz), {}));
    std::string error;
    ASSERT_GE(KillPlaybackStreams(error), 1) << error;
    ASSERT_TRUE(PumpUntilDone(1));
    WAVEHDR more{};
    char data[64] = {};
    more.lpData = data;
    more.dwBufferLength = sizeof data;
    ASSERT_EQ(waveOutPrepareHeader(device_, &more, sizeof more), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(device_, &more, sizeof more), MMSYSERR_NODRIVER);
    EXPECT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
    device_ = nullptr;
}

} // namespace
