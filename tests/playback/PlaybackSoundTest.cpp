// Real sound through the private server: WAV and MP3 files played by the engine into the second null sink,
// whose monitor a stream of the test's own records.
#include "PlaybackFixture.h"
#include "SinkRecording.h"
#include "win/WaveTestBackend.h"

#include <cstdlib>

namespace {

using namespace playbacktest;

constexpr double ToneHz = 440.0;

class PlaybackSound : public EnginePlayback {
protected:
    static void SetUpTestSuite() { SendPlaybackToSecondSink(); }
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh and export its lines";
        }
        EnginePlayback::SetUp();
        win::wavetest::Disable();
    }

    // The second sink's monitor around a playback of fileName from startMs (see RecordPlayback).
    std::vector<std::int16_t> PlayAndRecord(const std::string& fileName, std::uint32_t startMs,
                                            std::size_t stopAfter = 0) {
        return RecordPlayback(
            host_, [&] { Play(fileName, startMs); }, stopAfter);
    }
};

TEST_F(PlaybackSound, AWavToneArrivesWholeAtItsFrequencyAndEndsOnce) {
    const std::string file = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 0);
    ExpectWholeTone(left, {ToneHz, 1500, 5});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_TRUE(host_.EndAfterLastBuffer());
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(PlaybackSound, AStartPositionSkipsThatMuchOfTheFile) {
    const std::string file = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 600);
    ExpectWholeTone(left, {ToneHz, 900, 5});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
}

TEST_F(PlaybackSound, StopPlayCutsTheToneAndPostsNoEnd) {
    const std::string file = WriteWav("long.wav", TWavShape{2, 16, 44100, 44100 * 10, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 0, 2);
    const TToneSpan span = FindTone(left);
    EXPECT_GT(span.Ms(), 100);
    EXPECT_LT(span.Ms(), 5000);
    testsupport::PumpFor(50);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 0u);
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
}

TEST_F(PlaybackSound, AnMp3ToneArrivesWholeAtItsFrequency) {
    const std::string wav = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const std::string mp3 = folder_.File("tone.mp3");
    ASSERT_EQ(
        std::system(
            ("ffmpeg -loglevel error -y -i '" + wav + "' -c:a libmp3lame -b:a 192k '" + mp3 + "'").c_str()),
        0);
    const auto left = PlayAndRecord(mp3, 0);
    // The encoder's padding may add a frame's worth of near-silence at either side.
    ExpectWholeTone(left, {ToneHz, 1500, 30});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

} // namespace
