// Real sound: libRecord.so, bound as the program binds it, records the monitor of the private server's
// test sink while paplay plays a 1 kHz tone at -6 dBFS into it; ffprobe, sox and a fitted sine check the
// files.
#include "CaseNames.h"
#include "ToneFixture.h"
#include "win/WaveIn.h"

#include <chrono>

namespace {

using testsupport::PrintTo;

using namespace recordtest;
using Clock = std::chrono::steady_clock;

// Records real audio from a sink's monitor and judges it with tools outside the engine: ffprobe
// counts frames, sox measures level and pitch, and FitTone looks for breaks in the sine. WarmUp
// finds the device and waits for the tone, and after that the tests start, pump and stop in real
// time. The sound server keeps its own pace, so lengths are compared with wall-clock spans within
// a buffer or two and not exactly.
constexpr int Rate = 44100;
constexpr int BufferFrames = 1024;

class RecordSoundTest : public ToneFixture {
protected:
    void WarmUp() override {
        // The device has to be known first, because the recordings are made from it and not from
        // the default input.
        device_ = TestSinkMonitor();
        RecordUntilTheTone(CdParams(), folder_.File("warm-up.wav"), device_);
    }

    // Records for about durationMs; the frames that the wall clock saw pass between start and stop.
    double Record(const std::string& fileName, int durationMs, win::BOOL continueExisting = 0,
                  std::int32_t positionMs = 0, std::int32_t oldLengthMs = 0) {
        // Reports pile up in the host over several recordings, so only the growth during this one
        // is counted.
        const std::size_t levelsBefore = host_.Levels().size();
        const auto started = Clock::now();
        EXPECT_EQ(Start(CdParams(), fileName, continueExisting, positionMs, oldLengthMs, device_), 1);
        testsupport::PumpFor(durationMs);
        // Taken before the stop, so the time spent draining and closing does not count as recorded
        // audio. A span of 2 s becomes 2 * 44100 = 88200 frames.
        const auto stopped = Clock::now();
        EXPECT_TRUE(StopAndClose());
        recordedLevels_ = host_.Levels().size() - levelsBefore;
        return std::chrono::duration<double>(stopped - started).count() * Rate;
    }

    static std::int64_t FfprobeFrames(const std::string& fileName) {
        const std::string out =
            CommandOutput("ffprobe -v error -show_entries stream=duration_ts,sample_rate,channels "
                          "-of default=nw=1 '" +
                          fileName + "'");
        EXPECT_EQ(NumberAfter(out, "sample_rate"), Rate) << out;
        EXPECT_EQ(NumberAfter(out, "channels"), 2) << out;
        // For PCM WAV the stream's time base is one sample period, so duration_ts is the number of
        // frames.
        return static_cast<std::int64_t>(NumberAfter(out, "duration_ts"));
    }

    static void ExpectSoxSeesTheTone(const std::string& fileName) {
        // Only the first channel is measured, and sox prints its statistics to the error stream,
        // hence the redirection.
        const std::string out = CommandOutput("sox '" + fileName + "' -n remix 1 stat 2>&1");
        EXPECT_NEAR(NumberAfter(out, "Maximum amplitude"), 0.5, 0.01) << out;
        EXPECT_NEAR(NumberAfter(out, "Rough   frequency"), 1000, 30) << out;
    }

    static void ExpectContinuousTone(const std::vector<std::int16_t>& samples, const std::string& context) {
        for (int channel = 0; channel < 2; ++channel) {
            const TToneFit fit = FitTone(samples, 2, channel);
            EXPECT_NEAR(fit.Amplitude, 16384, 100) << context << ", channel " << channel;
            // A lost or repeated stretch shifts the phase of the sine. The amplitude may hardly
            // change, but the samples then stray far from the fitted curve.
            EXPECT_LT(fit.MaxResidual, 200) << context << ", channel " << channel;
        }
    }

    std::uint32_t device_ = win::WAVE_MAPPER;
    std::size_t recordedLevels_ = 0;
};

TEST_F(RecordSoundTest, TwoSecondsOfToneWithOneLevelPerBuffer) {
    const std::string name = folder_.File("tone.wav");
    const double spanFrames = Record(name, 2000);
    const std::int64_t frames = FfprobeFrames(name);
    EXPECT_NEAR(static_cast<double>(frames), spanFrames, BufferFrames);
    EXPECT_EQ(static_cast<std::int64_t>(ParseWav(ReadBytes(name)).DataSize), frames * 4);
    ExpectSoxSeesTheTone(name);
    ExpectContinuousTone(DataSamples(name), "two seconds");
    // Rounds up for a last, partial buffer: 88200 frames are 86 full buffers and 136 frames more,
    // so 87 reports.
    EXPECT_EQ(recordedLevels_, static_cast<std::size_t>((frames + BufferFrames - 1) / BufferFrames));
    for (const TLevel& level : host_.Levels()) {
        ASSERT_NEAR(level.Left, 16384, 300);
        ASSERT_NEAR(level.Right, 16384, 300);
    }
}

TEST_F(RecordSoundTest, PauseDropsAudioButNotLevelReports) {
    const std::string name = folder_.File("paused.wav");
    std::size_t levelsWhilePaused = 0;
    bool paused = false;
    // The flag is changed between pumps and read by the handler inside them, so each report is
    // counted by the state in which it is dispatched.
    host_.OnLevel([&] { levelsWhilePaused += paused ? 1 : 0; });
    ASSERT_EQ(Start(CdParams(), name, 0, 0, 0, device_), 1);
    const auto started = Clock::now();
    testsupport::PumpFor(700);
    PauseRecord();
    paused = true;
    const auto pausedAt = Clock::now();
    testsupport::PumpFor(700);
    ResumeRecord();
    paused = false;
    const auto resumedAt = Clock::now();
    testsupport::PumpFor(700);
    const auto stopped = Clock::now();
    ASSERT_TRUE(StopAndClose());
    const auto frames = [](auto span) { return std::chrono::duration<double>(span).count() * Rate; };
    const double writtenSpan = frames(pausedAt - started) + frames(stopped - resumedAt);
    // Each side of the pause can be off by part of a buffer, so the tolerance is two buffers
    // instead of one.
    EXPECT_NEAR(static_cast<double>(FfprobeFrames(name)), writtenSpan, 2 * BufferFrames);
    // Reports go on at the normal rate: 700 ms are 30870 frames, or about 30 buffers.
    EXPECT_NEAR(static_cast<double>(levelsWhilePaused), frames(resumedAt - pausedAt) / BufferFrames, 3);
    ExpectSoxSeesTheTone(name);
}

struct ContinueCase {
    const char* name;
    int positionPercent; // of the old length
};

class RecordContinueTest : public RecordSoundTest, public testing::WithParamInterface<ContinueCase> {};

TEST_P(RecordContinueTest, KeepsTheOldAudioUpToThePositionAndAddsTheNew) {
    const ContinueCase& c = GetParam();
    const std::string name = folder_.File("continued.wav");
    Record(name, 1500);
    const std::string oldBytes = ReadBytes(name);
    const std::uint32_t oldData = ParseWav(oldBytes).DataSize;
    TMusicInfo info{};
    ASSERT_EQ(CheckFileInfo(name.c_str(), &info), 1);
    // Whole frames are turned into milliseconds, rounded down: 264600 bytes are 66150 frames,
    // which is 1500 ms.
    ASSERT_EQ(info.Duration, static_cast<std::int32_t>(oldData / 4 * 1000 / Rate)) << c.name;
    const std::int32_t position = info.Duration * c.positionPercent / 100;
    Record(name, 1000, 1, position, info.Duration);

    const std::string bytes = ReadBytes(name);
    const TWavFields fields = ParseWav(bytes);
    // The position is scaled to bytes and cut to a whole 4-byte frame, so the channels cannot swap
    // at the join. At 750 of 1500 ms, 264600 bytes leave 132300.
    const auto kept =
        static_cast<std::uint32_t>(static_cast<double>(position) / info.Duration * oldData) / 4 * 4;
    const std::uint32_t expectedKept = c.positionPercent >= 100 ? oldData : kept;
    EXPECT_TRUE(SameBytes(bytes.substr(46, expectedKept), oldBytes.substr(46, expectedKept))) << c.name;
    EXPECT_EQ(bytes.size(), 46 + fields.DataSize) << c.name;
    EXPECT_EQ(fields.RiffSize, bytes.size() - 8) << c.name;
    EXPECT_EQ(FfprobeFrames(name) * 4, fields.DataSize) << c.name;
    ExpectSoxSeesTheTone(name);
    const std::vector<std::int16_t> samples = DataSamples(name);
    // Only the new part is fitted, since the tone's phase jumps at the join. Halving turns bytes
    // into 16-bit samples, so 132300 bytes skip 66150.
    ExpectContinuousTone({samples.begin() + expectedKept / 2, samples.end()}, c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordContinueTest,
                         testing::Values(ContinueCase{"AtTheEnd", 100}, ContinueCase{"InTheMiddle", 50}),
                         testsupport::CaseName());

} // namespace
