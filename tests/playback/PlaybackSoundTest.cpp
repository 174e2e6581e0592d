// Real sound through the private server: WAV, MP3 and WMA files played by the engine into the second null
// sink, whose monitor a stream of the test's own records.
#include "CaseNames.h"
#include "PlaybackFixture.h"
#include "SinkRecording.h"
#include "win/WaveTestBackend.h"

#include <cstdlib>
#include <string>

namespace {

using namespace playbacktest;
using testsupport::PrintTo;

constexpr double ToneHz = 440.0;

class PlaybackSound : public EnginePlayback {
protected:
    // Runs once before the first test of a suite, so the sink is chosen before any of its tests
    // starts a playback.
    static void SetUpTestSuite() { SendPlaybackToSecondSink(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so neither the steps below nor the test's body run
        // without a server.
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh and export its lines";
        }
        EnginePlayback::SetUp();
        // Sound must reach the server, so the test output that other suites switch on has to be
        // off.
        win::wavetest::Disable();
    }

    // The second sink's monitor around a playback of fileName from startMs (see RecordPlayback).
    std::vector<std::int16_t> PlayAndRecord(const std::string& fileName, std::uint32_t startMs,
                                            std::size_t stopAfter = 0) {
        // With stopAfter 0 the recording runs to the natural end. The lambda may capture by
        // reference because it is called before RecordPlayback returns.
        return RecordPlayback(
            host_, [&] { Play(fileName, startMs); }, stopAfter);
    }

    // The WAV file encoded by ffmpeg with codec into a file of the given ending.
    std::string Encode(const std::string& wav, const std::string& codec, const std::string& ending) {
        const std::string encoded = folder_.File("tone." + ending);
        // The quotes keep paths with spaces whole, and -y overwrites an existing file instead of
        // asking, which would block the test.
        const std::string command =
            "ffmpeg -loglevel error -y -i '" + wav + "' -c:a " + codec + " -b:a 64k '" + encoded + "'";
        // ASSERT macros need a function that returns void, so a failed encoding is noted here and
        // the path is still returned.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return encoded;
    }
};

TEST_F(PlaybackSound, AWavToneArrivesWholeAtItsFrequencyAndEndsOnce) {
    // 44100 * 3 / 2 is 66150 frames, or 1500 ms. An amplitude of 16384 is half of full scale, the
    // level that FindTone and ExpectWholeTone expect.
    const std::string file = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 0);
    ExpectWholeTone(left, {ToneHz, 1500, 5});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_TRUE(host_.EndAfterLastBuffer());
    // Each buffer that comes back yields one level message, so the two counts must agree.
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(PlaybackSound, AStartPositionSkipsThatMuchOfTheFile) {
    const std::string file = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 600);
    // 1500 ms less the 600 skipped leaves 900. The tolerance of 5 ms would expose a start rounded
    // to a whole block, which lasts about 186 ms here.
    ExpectWholeTone(left, {ToneHz, 900, 5});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
}

TEST_F(PlaybackSound, StopPlayCutsTheToneAndPostsNoEnd) {
    // Ten seconds are far more than two buffers need, so the file cannot end by itself before the
    // stop.
    const std::string file = WriteWav("long.wav", TWavShape{2, 16, 44100, 44100 * 10, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 0, 2);
    const TToneSpan span = FindTone(left);
    // Some tone must have been heard, and far less than the file's 10000 ms. The limits are wide
    // because the moment of the stop depends on when buffers return.
    EXPECT_GT(span.Ms(), 100);
    EXPECT_LT(span.Ms(), 5000);
    // An end message posted late would still be dispatched here, before the count is checked.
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
    // An MP3 frame at this rate holds 1152 samples, about 26 ms, which is why the tolerance below
    // is 30 ms and not the 5 of the WAV tests.
    const auto left = PlayAndRecord(mp3, 0);
    // The encoder's padding may add a frame's worth of near-silence at either side.
    ExpectWholeTone(left, {ToneHz, 1500, 30});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    // Comparing with an empty list makes a failure print the texts of the boxes, which a check of
    // empty() would not.
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

struct TRateCase {
    std::string name;
    int Channels;
    int Rate;
    int Seconds;
};

class GaplessPlayback : public PlaybackSound, public testing::WithParamInterface<TRateCase> {};

// Readers deliver 32 KB blocks, which last up to two seconds at low rates: the queue must never run dry
// between two of them.
TEST_P(GaplessPlayback, AWavToneHasNoDropOut) {
    const TRateCase& c = GetParam();
    const std::string file =
        WriteWav("tone.wav", TWavShape{c.Channels, 16, c.Rate, c.Rate * c.Seconds, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 0);
    // A 440 Hz sine stays below the quiet level for only about two frames at a zero crossing, so 5
    // ms, some 220 frames, can only be a real gap.
    EXPECT_LT(LongestGapMs(left), 5.0);
    ExpectWholeTone(left, {ToneHz, c.Seconds * 1000.0, 30});
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
}

// Low rates get longer files so that several blocks have to join. Six seconds of 8000 Hz mono are
// 96000 bytes, just under three blocks of 32768.
INSTANTIATE_TEST_SUITE_P(
    Rates, GaplessPlayback,
    testing::Values(TRateCase{"Rate8000Mono", 1, 8000, 6}, TRateCase{"Rate8000Stereo", 2, 8000, 4},
                    TRateCase{"Rate11025Mono", 1, 11025, 6}, TRateCase{"Rate11025Stereo", 2, 11025, 4},
                    TRateCase{"Rate22050Mono", 1, 22050, 4}, TRateCase{"Rate22050Stereo", 2, 22050, 3},
                    TRateCase{"Rate44100Mono", 1, 44100, 3}, TRateCase{"Rate44100Stereo", 2, 44100, 3}),
    testsupport::CaseName());

struct TStopCase {
    std::string name;
    int Channels;
    int Rate;
    std::string Codec; // empty: the WAV itself
    std::string Ending;
};

class PromptStop : public PlaybackSound, public testing::WithParamInterface<TStopCase> {};

// The generous limits still tell a stop that waits for the reader's pacing (about a second) from one that
// cuts at once.
TEST_P(PromptStop, StopPlayReturnsAtOnceAndTheSinkFallsSilent) {
    constexpr double StopCallLimitMs = 100;
    constexpr double SilentWithinMs = 150;
    const TStopCase& c = GetParam();
    // Five seconds of tone, cut after 1.5, leave plenty unplayed: silence after the stop cannot be
    // the end of the file.
    std::string file = WriteWav("tone.wav", TWavShape{c.Channels, 16, c.Rate, c.Rate * 5, ToneHz, 16384});
    if (!c.Codec.empty()) {
        file = Encode(file, c.Codec, c.Ending);
    }
    const TStoppedPlayback played = RecordStoppedPlayback(
        host_, [&] { Play(file, 0); }, 1500);
    EXPECT_LT(played.StopCallMs, StopCallLimitMs);
    const TToneSpan span = FindTone(played.Left);
    // When no tone is found, First and Last are both 0. The tail would then come out negative and
    // pass its limit, so the test stops here.
    ASSERT_GT(span.Last, span.First) << "the tone never came";
    EXPECT_LT(span.First, played.StopFrame);
    // The subtraction is done in double because the tone may end before StopFrame, and unsigned
    // values would wrap. With Last 4410 frames after StopFrame the tail is 100 ms.
    const double tailMs =
        (static_cast<double>(span.Last) - static_cast<double>(played.StopFrame)) * 1000.0 / 44100;
    EXPECT_LT(tailMs, SilentWithinMs);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 0u);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

// At 8000 Hz mono one block lasts 2048 ms, so the stop at 1500 ms falls inside the first one. The
// stop is therefore timed by the clock and not by returned buffers.
INSTANTIATE_TEST_SUITE_P(Formats, PromptStop,
                         testing::Values(TStopCase{"Wav8000Mono", 1, 8000, "", ""},
                                         TStopCase{"Wav8000Stereo", 2, 8000, "", ""},
                                         TStopCase{"Wav11025Mono", 1, 11025, "", ""},
                                         TStopCase{"Wav11025Stereo", 2, 11025, "", ""},
                                         TStopCase{"Wav22050Mono", 1, 22050, "", ""},
                                         TStopCase{"Wav22050Stereo", 2, 22050, "", ""},
                                         TStopCase{"Wav44100Mono", 1, 44100, "", ""},
                                         TStopCase{"Wav44100Stereo", 2, 44100, "", ""},
                                         TStopCase{"Mp3At8000Mono", 1, 8000, "libmp3lame", "mp3"},
                                         TStopCase{"Mp3At22050Mono", 1, 22050, "libmp3lame", "mp3"},
                                         TStopCase{"Mp3At44100Stereo", 2, 44100, "libmp3lame", "mp3"},
                                         TStopCase{"WmaAt22050Mono", 1, 22050, "wmav2", "wma"}),
                         testsupport::CaseName());

} // namespace
