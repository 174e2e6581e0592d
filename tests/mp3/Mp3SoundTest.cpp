// Real sound to MP3: libRecord.so records the private server's test sink monitor while a 1 kHz tone at
// -6 dBFS plays into it; the peer tools check the files.
#include "Mp3TestSupport.h"
#include "ToneFixture.h"

#include <algorithm>
#include <chrono>

namespace mp3test {
namespace {

using Clock = std::chrono::steady_clock;
using recordtest::CdParams;

constexpr int kBufferFrames = 1024;
constexpr std::uint32_t kDefaultSource = 0xFFFFFFFFu; // the server's default source: the test sink's monitor

class Mp3SoundTest : public recordtest::ToneFixture, public testing::WithParamInterface<int> {
protected:
    void WarmUp() override {
        RecordUntilTheTone(CdParams(RECORD_TYPE_MP3), folder_.File("warm-up.mp3"), kDefaultSource);
    }
};

TEST_P(Mp3SoundTest, TwoSecondsOfToneAtAConstantBitRate) {
    TRecordParams params = CdParams(RECORD_TYPE_MP3);
    params.Channels = GetParam();
    const std::string file = folder_.File("tone.mp3");
    const auto started = Clock::now();
    ASSERT_EQ(Start(params, file, 0, 0, 0, kDefaultSource), 1);
    testsupport::PumpFor(2000);
    const double spanSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_TRUE(StopAndClose());
    EXPECT_TRUE(boxes_.Texts().empty());

    const Decoded audio = ExpectConstantBitRateMp3(file, params.Channels, params.SampleRate, 128);
    const double bufferSeconds = double(kBufferFrames) / params.SampleRate;
    EXPECT_NEAR(audio.Seconds(), spanSeconds, bufferSeconds + EncoderSlackSeconds(params.SampleRate));
    EXPECT_NEAR(ToneHz(audio, 0.2, audio.Seconds() - 0.2), 1000, 5);
    const auto middle = audio.samples.begin() + static_cast<std::ptrdiff_t>(audio.samples.size() / 4);
    const auto [low, high] =
        std::minmax_element(middle, middle + static_cast<std::ptrdiff_t>(audio.samples.size() / 2));
    // LAME keeps a pure tone within a few per cent of its level (0.48 of full scale for 0.5 here).
    EXPECT_NEAR(*high, 16384, 1600);
    EXPECT_NEAR(*low, -16384, 1600);
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereo, Mp3SoundTest, testing::Values(1, 2),
                         [](const auto& testInfo) { return testInfo.param == 1 ? "Mono" : "Stereo"; });

} // namespace
} // namespace mp3test
