// Real sound to MP3 at the rates a user records: the private server's test sink monitor, with a 1 kHz tone
// playing all the while, recorded for 5 s; players show the file at the recorded length, tone from its
// first sample to its last.
#include "CaseNames.h"
#include "PeerLengths.h"
#include "ToneFixture.h"

#include <chrono>

namespace mp3test {
namespace {

using Clock = std::chrono::steady_clock;
using recordtest::CdParams;
using testsupport::PrintTo;

constexpr std::uint32_t kDefaultSource = 0xFFFFFFFFu; // the test sink's monitor

struct SoundCase {
    const char* name;
    int sampleRate;
    int channels;
    int bitRateKbps;
};

class Mp3SoundLength : public recordtest::ToneFixture, public testing::WithParamInterface<SoundCase> {
protected:
    TRecordParams Params() const {
        TRecordParams params = CdParams(RECORD_TYPE_MP3);
        params.SampleRate = GetParam().sampleRate;
        params.Channels = GetParam().channels;
        params.BitRate = GetParam().bitRateKbps;
        return params;
    }
    void WarmUp() override { RecordUntilTheTone(Params(), folder_.File("warm-up.mp3"), kDefaultSource); }
};

TEST_P(Mp3SoundLength, PlayersShowTheRecordedSpan) {
    const TRecordParams params = Params();
    const std::string file = folder_.File("five-seconds.mp3");
    const auto started = Clock::now();
    ASSERT_EQ(Start(params, file, 0, 0, 0, kDefaultSource), 1);
    testsupport::PumpFor(5000);
    const double spanSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_TRUE(StopAndClose());
    EXPECT_TRUE(boxes_.Texts().empty());

    const double seconds = double(AgreedFrameCount(file)) / params.SampleRate;
    const double bufferSeconds = double(params.BufferSize) / params.SampleRate;
    EXPECT_NEAR(seconds, spanSeconds, bufferSeconds + 0.03);
    // No encoder delay in front and no padding behind: the tone fills both ends.
    const Decoded audio = DecodeWithFfmpeg(file);
    EXPECT_GT(PeakOver(audio, 0, 0.005), 12000);
    EXPECT_GT(PeakOver(audio, seconds - 0.005, seconds), 12000);
}

INSTANTIATE_TEST_SUITE_P(Rates, Mp3SoundLength,
                         testing::Values(SoundCase{"Mono8k", 8000, 1, 32}, SoundCase{"Mono22k", 22050, 1, 64},
                                         SoundCase{"Stereo44k", 44100, 2, 128}),
                         testsupport::CaseName());

} // namespace
} // namespace mp3test
