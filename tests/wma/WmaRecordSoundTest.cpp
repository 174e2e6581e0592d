// Real sound into WMA and back: libRecord.so, bound as the program binds it, records the monitor of the
// private server's test sink while a 1 kHz tone at -6 dBFS plays into it; ffprobe, ffmpeg and CheckFileInfo
// check the files, and the player plays them into the second sink, whose monitor the test records.
#include "CaseNames.h"
#include "SinkRecording.h"
#include "ToneFixture.h"
#include "WmTestSupport.h"

#include <chrono>

namespace {

using testsupport::PrintTo;

using namespace recordtest;
using Clock = std::chrono::steady_clock;

struct RecordCase {
    const char* name;
    std::int32_t sampleRate;
    std::int32_t channels;
    std::int32_t kilobits;
};

class WmaRecordSound : public ToneFixture, public testing::WithParamInterface<RecordCase> {
protected:
    static void SetUpTestSuite() { playbacktest::SendPlaybackToSecondSink(); }

    // Records about three seconds of the tone into fileName in the case's format; the recording's wall time
    // in seconds.
    double RecordTone(const std::string& fileName) {
        const RecordCase& c = GetParam();
        TRecordParams params = CdParams(RECORD_TYPE_WMA);
        params.SampleRate = c.sampleRate;
        params.Channels = c.channels;
        params.BitRate = c.kilobits;
        // A throw-away recording first, so that the real one starts inside the tone.
        EXPECT_EQ(Start(params, folder_.File("warm-up.wma"), 0, 0, 0, TestSinkMonitor()), 1);
        EXPECT_TRUE(PumpUntilLevels(20));
        EXPECT_TRUE(StopAndClose());
        host_.ClearLevels();

        const auto started = Clock::now();
        EXPECT_EQ(Start(params, fileName, 0, 0, 0, TestSinkMonitor()), 1);
        testsupport::PumpFor(3000);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        EXPECT_TRUE(StopAndClose());
        return seconds;
    }
};

TEST_P(WmaRecordSound, RecordsTheToneWithItsDurationAndBitRate) {
    const RecordCase& c = GetParam();
    const std::string file = folder_.File("recorded.wma");
    const double seconds = RecordTone(file);
    EXPECT_TRUE(boxes_.Texts().empty());

    const std::string probe =
        wmtest::CommandOutput("ffprobe -v error -show_entries "
                              "format=duration:stream=bit_rate,sample_rate,channels -of default=nw=1 '" +
                              file + "'");
    EXPECT_NEAR(wmtest::NumberAfter(probe, "duration"), seconds, 0.05 + 1024.0 / c.sampleRate) << probe;
    EXPECT_NEAR(wmtest::NumberAfter(probe, "bit_rate"), c.kilobits * 1000.0, c.kilobits * 50.0) << probe;
    EXPECT_EQ(wmtest::NumberAfter(probe, "sample_rate"), c.sampleRate);
    EXPECT_EQ(wmtest::NumberAfter(probe, "channels"), c.channels);

    const std::string raw = folder_.File("decoded.raw");
    wmtest::CommandOutput("ffmpeg -v error -y -i '" + file + "' -f s16le '" + raw + "'");
    const std::string bytes = ReadBytes(raw);
    const auto decoded = wmtest::AsSamples(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_NEAR(wmtest::ToneLevel(decoded, c.channels, c.sampleRate, 0, c.sampleRate / 1000), 0.5, 0.1);
    EXPECT_NEAR(wmtest::ToneLevel(decoded, c.channels, c.sampleRate, 0, decoded.size() / c.channels), 0.5,
                0.05);

    TMusicInfo info{};
    EXPECT_EQ(CheckFileInfo(file.c_str(), &info), 1);
    EXPECT_EQ(info.RecordType, RECORD_TYPE_WMA);
    EXPECT_EQ(info.SampleRate, c.sampleRate);
    EXPECT_EQ(info.Channels, c.channels);
    EXPECT_EQ(info.BitRate, c.kilobits);
    EXPECT_NEAR(info.Duration, wmtest::NumberAfter(probe, "duration") * 1000, 2.0);
}

TEST_P(WmaRecordSound, ThePlayerDeliversTheRecordingWholeAndStopPlayCutsIt) {
    const std::string file = folder_.File("recorded.wma");
    RecordTone(file);
    TMusicInfo info{};
    ASSERT_EQ(CheckFileInfo(file.c_str(), &info), 1);
    ASSERT_GT(info.Duration, 2000);

    playbacktest::PlaybackHost playbackHost(PlayWomDone);
    const auto play = [&] { EXPECT_EQ(PlayFile(playbackHost.Handle(), file.c_str(), 0, &info), 1); };
    const auto whole = playbacktest::RecordPlayback(playbackHost, play);
    // The file's last frame may run on a few ms past its stated duration.
    playbacktest::ExpectWholeTone(whole, {1000.0, static_cast<double>(info.Duration), 30});
    EXPECT_EQ(playbackHost.Count(WM_PLAYBACK_END), 1u);
    EXPECT_TRUE(playbackHost.EndAfterLastBuffer());
    EXPECT_EQ(playbackHost.RefusedHandBacks(), 0u);

    const auto cut = playbacktest::RecordPlayback(playbackHost, play, 2);
    const playbacktest::TToneSpan span = playbacktest::FindTone(cut);
    EXPECT_GT(span.Ms(), 20);
    EXPECT_LT(span.Ms(), info.Duration - 500);
    testsupport::PumpFor(50);
    EXPECT_EQ(playbackHost.Count(WM_PLAYBACK_END), 1u) << "StopPlay must post no end";
    EXPECT_TRUE(boxes_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, WmaRecordSound,
                         testing::Values(RecordCase{"Stereo44100At128", 44100, 2, 128},
                                         RecordCase{"Mono22050At32", 22050, 1, 32}),
                         testsupport::CaseName());

} // namespace
