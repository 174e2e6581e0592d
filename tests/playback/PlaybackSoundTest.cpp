// Real sound through the private server: files played by the engine into the second null sink, whose
// monitor a stream of the test's own records. The default sink stays free for the other tests.
#include "CaptureHarness.h"
#include "MonitorRecorder.h"
#include "PlaybackFixture.h"
#include "win/WaveTestBackend.h"

#include <cstdlib>

namespace {

using namespace playbacktest;

constexpr const char* PlaybackSink = "second_sink";
constexpr const char* PlaybackMonitor = "second_sink.monitor";
constexpr double ToneHz = 440.0;
constexpr double Rate = 44100.0;
// Samples above this belong to the tone (its peak is 16384).
constexpr int ToneThreshold = 4000;

struct TToneSpan {
    std::size_t First = 0; // frames
    std::size_t Last = 0;
    double Ms() const { return static_cast<double>(Last - First) * 1000.0 / Rate; }
};

// Where the tone lies in the left channel of the recording; an empty span when it never came.
TToneSpan FindTone(const std::vector<std::int16_t>& left) {
    TToneSpan span;
    bool found = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) > ToneThreshold) {
            span.First = found ? span.First : i;
            span.Last = i;
            found = true;
        }
    }
    return span;
}

std::vector<std::int16_t> Left(const std::vector<std::int16_t>& stereo) {
    std::vector<std::int16_t> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = stereo[2 * i];
    }
    return left;
}

class PlaybackSound : public EnginePlayback {
protected:
    static void SetUpTestSuite() {
        // Read when the engine first reaches the server: its default output becomes the second sink.
        setenv("PULSE_SINK", PlaybackSink, 1);
    }
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh and export its lines";
        }
        EnginePlayback::SetUp();
        win::wavetest::Disable();
    }

    // Records the monitor around a playback of fileName from startMs, until it ended or stopAfter buffers
    // came back and StopPlay cut it; then what was still on its way.
    std::vector<std::int16_t> PlayAndRecord(const std::string& fileName, std::uint32_t startMs,
                                            std::size_t stopAfter = 0) {
        MonitorRecorder recorder(PlaybackMonitor);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return recorder.Recording() || !recorder.Error().empty(); },
                                           WaitMs));
        Play(fileName, startMs);
        if (stopAfter > 0) {
            EXPECT_TRUE(
                testsupport::PumpUntil([&] { return host_.Count(win::MM_WOM_DONE) >= stopAfter; }, WaitMs));
            EXPECT_EQ(StopPlay(), win::TRUE);
        }
        // A natural end closes the device before it posts the end.
        EXPECT_TRUE(stopAfter > 0 ? host_.PumpUntilClosed(1) : host_.PumpUntilClosed(0, 1));
        // The server still holds the last few ms when the device closes; they play out meanwhile.
        testsupport::PumpFor(400);
        recorder.Stop();
        EXPECT_EQ(recorder.Error(), "");
        return Left(recorder.Samples());
    }

    // The tone arrived as one clean 440 Hz sine at half of full scale, lasting expectedMs.
    static void ExpectWholeTone(const std::vector<std::int16_t>& left, double expectedMs,
                                double toleranceMs) {
        const TToneSpan span = FindTone(left);
        EXPECT_NEAR(span.Ms(), expectedMs, toleranceMs);
        // Inside the tone, away from its edges.
        const std::size_t edge = 2000;
        ASSERT_GT(span.Last - span.First, 4 * edge);
        const std::vector<std::int16_t> tone(left.begin() + static_cast<std::ptrdiff_t>(span.First + edge),
                                             left.begin() + static_cast<std::ptrdiff_t>(span.Last - edge));
        EXPECT_NEAR(wavetests::SineAmplitude(tone, ToneHz, Rate), 0.5, 0.02);
        EXPECT_LT(wavetests::SineAmplitude(tone, 2 * ToneHz, Rate), 0.02);
        // A gap or a repeated block would jump far off the sine.
        EXPECT_LT(wavetests::WorstSineStep(tone, ToneHz, Rate), 200);
    }
};

TEST_F(PlaybackSound, AWavToneArrivesWholeAtItsFrequencyAndEndsOnce) {
    const std::string file = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 0);
    ExpectWholeTone(left, 1500, 5);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_TRUE(host_.EndAfterLastBuffer());
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(PlaybackSound, AStartPositionSkipsThatMuchOfTheFile) {
    const std::string file = WriteWav("tone.wav", TWavShape{2, 16, 44100, 44100 * 3 / 2, ToneHz, 16384});
    const auto left = PlayAndRecord(file, 600);
    ExpectWholeTone(left, 900, 5);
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
    ExpectWholeTone(left, 1500, 30);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

} // namespace
