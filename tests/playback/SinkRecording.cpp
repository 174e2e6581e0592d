// Recording the second sink around a playback, and the checks of the tone that came out.
#include "SinkRecording.h"

#include "CaptureHarness.h"
#include "MessageBoxRecorder.h"
#include "MonitorRecorder.h"
#include "engine/RecordIO.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

namespace playbacktest {

namespace {

constexpr const char* PlaybackSink = "second_sink";
constexpr const char* PlaybackMonitor = "second_sink.monitor";
constexpr double MonitorRate = 44100.0;
// Samples above this belong to the tone (its peak is half of full scale).
constexpr int ToneThreshold = 4000;
// Frames left out at either edge of the tone, where it fades in or out.
constexpr std::size_t EdgeFrames = 2000;
// The server still holds the last few ms when the device closes; they play out meanwhile.
constexpr int PlayOutMs = 400;

std::vector<std::int16_t> Left(const std::vector<std::int16_t>& stereo) {
    std::vector<std::int16_t> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = stereo[2 * i];
    }
    return left;
}

} // namespace

void SendPlaybackToSecondSink() {
    setenv("PULSE_SINK", PlaybackSink, 1);
}

namespace {

// Records the monitor around play(); stop(recorder) runs once the playback has started and returns whether
// it cut the playback (the device then closes without an end message).
std::vector<std::int16_t> RecordAround(PlaybackHost& host, const std::function<void()>& play,
                                       const std::function<bool(const MonitorRecorder&)>& stop) {
    // The host may have seen earlier playbacks.
    const std::size_t closes = host.Count(win::MM_WOM_CLOSE);
    const std::size_t ends = host.Count(WM_PLAYBACK_END);
    MonitorRecorder recorder(PlaybackMonitor);
    EXPECT_TRUE(
        testsupport::PumpUntil([&] { return recorder.Recording() || !recorder.Error().empty(); }, WaitMs));
    play();
    const bool stopped = stop(recorder);
    // A natural end closes the device before it posts the end.
    EXPECT_TRUE(stopped ? host.PumpUntilClosed(closes + 1) : host.PumpUntilClosed(closes, ends + 1));
    testsupport::PumpFor(PlayOutMs);
    recorder.Stop();
    EXPECT_EQ(recorder.Error(), "");
    return Left(recorder.Samples());
}

} // namespace

std::vector<std::int16_t> RecordPlayback(PlaybackHost& host, const std::function<void()>& play,
                                         std::size_t stopAfter) {
    const std::size_t returned = host.Count(win::MM_WOM_DONE);
    return RecordAround(host, play, [&](const MonitorRecorder&) {
        if (stopAfter == 0) {
            return false;
        }
        EXPECT_TRUE(testsupport::PumpUntil(
            [&] { return host.Count(win::MM_WOM_DONE) >= returned + stopAfter; }, WaitMs));
        EXPECT_EQ(StopPlay(), win::TRUE);
        return true;
    });
}

TStoppedPlayback RecordStoppedPlayback(PlaybackHost& host, const std::function<void()>& play,
                                       int stopAfterMs) {
    TStoppedPlayback result;
    result.Left = RecordAround(host, play, [&](const MonitorRecorder& recorder) {
        testsupport::PumpFor(stopAfterMs);
        result.StopFrame = recorder.Frames();
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(StopPlay(), win::TRUE);
        result.StopCallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        return true;
    });
    return result;
}

double TToneSpan::Ms() const {
    return static_cast<double>(Last - First) * 1000.0 / MonitorRate;
}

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

double LongestGapMs(const std::vector<std::int16_t>& left) {
    // Well below the tone's peak, above what resampling leaves near a zero crossing for a frame or two.
    constexpr int QuietLevel = 1000;
    const TToneSpan span = FindTone(left);
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::size_t i = span.First; i <= span.Last && i < left.size(); ++i) {
        run = std::abs(left[i]) < QuietLevel ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) * 1000.0 / MonitorRate;
}

void ExpectWholeTone(const std::vector<std::int16_t>& left, const TWholeTone& tone) {
    const TToneSpan span = FindTone(left);
    EXPECT_NEAR(span.Ms(), tone.Ms, tone.ToleranceMs);
    ASSERT_GT(span.Last - span.First, 4 * EdgeFrames);
    const std::vector<std::int16_t> inside(
        left.begin() + static_cast<std::ptrdiff_t>(span.First + EdgeFrames),
        left.begin() + static_cast<std::ptrdiff_t>(span.Last - EdgeFrames));
    EXPECT_NEAR(wavetests::SineAmplitude(inside, tone.ToneHz, MonitorRate), 0.5, 0.02);
    EXPECT_LT(wavetests::SineAmplitude(inside, 2 * tone.ToneHz, MonitorRate), 0.02);
    // A gap or a repeated block would jump far off the sine.
    EXPECT_LT(wavetests::WorstSineStep(inside, tone.ToneHz, MonitorRate), tone.MaxStep);
}

} // namespace playbacktest
