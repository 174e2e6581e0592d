// WMA benchmarks. BM_WmaRecordPipeline: the recording pipeline (the test backend as fast as buffers are
// queued, captured into CWmaMusic) against `ffmpeg -c:a wmav2` encoding the same PCM at the same bit rate.
// BM_WmaWriter: CWmaMusic fed capture-sized blocks directly, against the same ffmpeg command.
// BM_WmaSetSongInfo: SetSongInfo on a 100 MB WMA file against `ffmpeg -c copy -metadata` rewriting it.
// Counters: times real time, and ratio_to_ffmpeg (ffmpeg's time over ours: at least 1 means as fast or
// faster) or time_ratio_to_ffmpeg (our time over ffmpeg's: at most 1 means as fast or faster).
#include "HostWindow.h"
#include "MessageBoxRecorder.h"
#include "core/EngineState.h"
#include "core/RecordMsgWnd.h"
#include "core/Recording.h"
#include "win/WaveTestBackend.h"
#include "win/Window.h"
#include "wma/WmaMusic.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The ffmpeg command in FfmpegEncodeSeconds spells this rate out as 44100, so the two must change
// together or ffmpeg reads the tone at the wrong speed.
constexpr int Rate = 44100;
constexpr int FramesPerBuffer = 1024;
// 2584 * 1024 = 2646016 frames, which at 44100 Hz is just over 60 s; 2583 buffers would fall just
// short.
constexpr win::UINT BuffersPerRun = 2584; // 60 s of audio

std::filesystem::path Temp(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// Returns interleaved stereo: each frame gives two equal samples, so the vector holds frames * 2
// values.
std::vector<std::int16_t> TonePcm(std::size_t frames) {
    std::vector<std::int16_t> samples;
    samples.reserve(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // Half scale peaks near 16383, well inside the 16-bit range, so the narrowing cast loses
        // nothing.
        const auto value = static_cast<std::int16_t>(
            std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / Rate)));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

// Wall time of a shell command, start of the process included. Any non-zero status gives -1, which
// a caller can tell from a real time by its sign.
double SecondsOf(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

double FfmpegEncodeSeconds(const std::vector<std::int16_t>& pcm) {
    const std::string raw = Temp("zorvane-bench-wma.raw").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ffmpeg opens it. The write also stays outside the measured time.
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    // Raw PCM has no header, so format, rate and channel count must be given here and must match
    // what TonePcm makes.
    return SecondsOf("ffmpeg -v error -y -f s16le -ar 44100 -ac 2 -i '" + raw + "' -c:a wmav2 -b:a 128k '" +
                     Temp("zorvane-bench-ffmpeg.wma").string() + "'");
}

// Takes totals over the iterations, so the ratio is one of sums, not a mean of ratios: 180 s of
// audio in 3 s against 6 s gives 60, 30 and a ratio of 2.
void Report(benchmark::State& state, double audio, double ours, double ffmpeg) {
    state.counters["x_realtime"] = audio / ours;
    state.counters["ffmpeg_x_realtime"] = audio / ffmpeg;
    state.counters["ratio_to_ffmpeg"] = ffmpeg / ours;
}

void BM_WmaRecordPipeline(benchmark::State& state) {
    win::wavetest::Config config;
    config.pace = win::wavetest::Pace::AsFastAsQueued;
    win::wavetest::Enable(config);
    RecordMsgWindow = CreateRecordMsgWnd();
    const testsupport::HostWindow host(nullptr); // every message to the default procedure
    const std::string recorded = Temp("zorvane-bench-recorded.wma").string();
    double ours = 0, ffmpeg = 0, audio = 0;
    for (auto _ : state) {
        const TRecordParams params{RECORD_TYPE_WMA, Rate, 2, FramesPerBuffer, 32, 128};
        // The wait below compares a running count with BuffersPerRun; without this reset a later
        // iteration would start from the previous one's count.
        win::wavetest::ResetStats();
        std::filesystem::remove(recorded);
        const auto start = Clock::now();
        if (StartRecording(&params, recorded.c_str(), 0, 0, 0, win::WAVE_MAPPER, host.Handle()) == 0) {
            state.SkipWithError(
                "StartRecording refused a WMA recording (does the engine make CWmaMusic yet?)");
            // SkipWithError does not leave the loop by itself. The break still passes through
            // Disable at the end.
            break;
        }
        testsupport::PumpUntil([] { return win::wavetest::GetStats().buffersDelivered >= BuffersPerRun; });
        StopRecording();
        // The clock runs until the music is closed, so finishing the file counts as part of the
        // recording time.
        testsupport::PumpUntil([] { return MusicClosed; });
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // More buffers than BuffersPerRun may have arrived before the stop took effect, so ffmpeg
        // is given a tone of the length really delivered.
        const auto frames = win::wavetest::GetStats().framesDelivered;
        const double ffmpegSeconds = FfmpegEncodeSeconds(TonePcm(frames));
        if (ffmpegSeconds < 0) {
            state.SkipWithError("the ffmpeg command failed");
            break;
        }
        ours += seconds;
        ffmpeg += ffmpegSeconds;
        audio += double(frames) / Rate;
        // Only our time is handed to the library; the ffmpeg run in the same iteration stays out
        // of the reported time.
        state.SetIterationTime(seconds);
    }
    Report(state, audio, ours, ffmpeg);
    win::wavetest::Disable();
}

void BM_WmaWriter(benchmark::State& state) {
    const std::vector<std::int16_t> pcm = TonePcm(std::size_t(BuffersPerRun) * FramesPerBuffer);
    const std::string file = Temp("zorvane-bench-writer.wma").string();
    double ours = 0, ffmpeg = 0, audio = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CWmaMusic writer(file.c_str());
        writer.MusicAttributes = {Rate, 2, 128, 16, 0, 0, 0, {}};
        if (!writer.InitWriter()) {
            state.SkipWithError("InitWriter failed");
            break;
        }
        // The index counts samples and the size passed counts bytes: a step of 2048 samples is
        // 1024 stereo frames, or 4096 bytes. The PCM is a whole number of such blocks, so the last
        // one is full too.
        for (std::size_t at = 0; at < pcm.size(); at += FramesPerBuffer * 2) {
            writer.WriteSamples(pcm.data() + at, FramesPerBuffer * 4);
        }
        // Closing is inside the timed part, as ffmpeg's time also covers finishing its file.
        writer.CloseWriter();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ours += seconds;
        ffmpeg += FfmpegEncodeSeconds(pcm);
        audio += double(pcm.size() / 2) / Rate;
        state.SetIterationTime(seconds);
    }
    Report(state, audio, ours, ffmpeg);
}

void BM_WmaSetSongInfo(benchmark::State& state) {
    const std::string big = Temp("zorvane-bench-100mb.wma").string();
    const std::string copy = Temp("zorvane-bench-100mb-copy.wma").string();
    // The source file is made only when absent and is left in place at the end, so later runs skip
    // the long encode.
    if (!std::filesystem::exists(big) &&
        SecondsOf("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1450 -ac 2 "
                  "-c:a wmav2 -b:a 320k '" +
                  big + "'") < 0) {
        state.SkipWithError("making the 100 MB file failed");
        return;
    }
    double ours = 0, ffmpeg = 0;
    int round = 0;
    for (auto _ : state) {
        CWmaMusic music(big.c_str());
        // The counter gives each round a different title, \"Title 1\", then \"Title 2\", so no
        // round writes the tags already there. This is set before the clock starts, leaving
        // SetSongInfo alone in the measurement.
        music.MusicAttributes.TagInfo = {
            "Title " + std::to_string(++round), "Artist", "Album", "1", "2024", "Rock"};
        const auto start = Clock::now();
        music.SetSongInfo();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ours += seconds;
        // The output goes to a second file, overwritten each round because of -y, so the source is
        // changed by SetSongInfo alone.
        ffmpeg += SecondsOf("ffmpeg -v error -y -i '" + big +
                            "' -c copy -metadata title=Title -metadata artist=Artist "
                            "'" +
                            copy + "'");
        state.SetIterationTime(seconds);
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(big)) / 1e6;
    // The inverse of the ratio in Report: 0.1 s against 0.4 s gives 0.25, and lower is better.
    state.counters["time_ratio_to_ffmpeg"] = ours / ffmpeg;
    std::filesystem::remove(copy);
}

} // namespace

// UseManualTime makes the library use the values from SetIterationTime, so each loop must set one
// per completed iteration.
BENCHMARK(BM_WmaRecordPipeline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WmaWriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WmaSetSongInfo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
