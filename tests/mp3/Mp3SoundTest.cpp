// Real sound to MP3: libRecord.so records the private server's test sink monitor while a 1 kHz tone at
// -6 dBFS plays into it; the peer tools check the files.
#include "EngineHost.h"
#include "Mp3TestSupport.h"
#include "SoundCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace mp3test {
namespace {

using Clock = std::chrono::steady_clock;
using recordtest::CdParams;
using recordtest::WaitMs;

constexpr int kBufferFrames = 1024;
constexpr std::uint32_t kDefaultSource = 0xFFFFFFFFu; // the server's default source: the test sink's monitor

class Mp3SoundTest : public recordtest::EngineHost, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP()
                << "PULSE_SERVER is not set: run through scripts/test.sh, which starts a private server";
        }
        EngineHost::SetUp();
        player_ = std::make_unique<recordtest::TonePlayer>(folder_.File("tone.raw"));
        ASSERT_TRUE(player_->Running());
        // A throw-away recording until the tone is heard, so that the real one starts inside it.
        ASSERT_EQ(Start(CdParams(RECORD_TYPE_MP3), folder_.File("warm-up.mp3"), 0, 0, 0, kDefaultSource), 1);
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return !host_.Levels().empty() && host_.Levels().back().Left > 15000; }, WaitMs))
            << "the tone never reached the monitor";
        ASSERT_TRUE(StopAndClose());
    }
    void TearDown() override {
        EngineHost::TearDown();
        player_.reset();
    }

    std::unique_ptr<recordtest::TonePlayer> player_;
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
