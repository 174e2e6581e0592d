// The MP3 recording pipeline (the test backend as fast as buffers are queued, encoded and written by
// CMp3Music) against the lame command line encoding the same PCM with the same bit rate, mode and quality,
// both timed in the same iteration. Counters: times real time of each, and the pipeline's speed as a
// fraction of lame's.
#include "HostWindow.h"
#include "MessageBoxRecorder.h"
#include "core/EngineState.h"
#include "core/RecordMsgWnd.h"
#include "core/Recording.h"
#include "win/WaveTestBackend.h"
#include "win/Window.h"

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

constexpr int Rate = 44100;
constexpr int FramesPerBuffer = 1024;
constexpr win::UINT BuffersPerRun = 2584; // 60 s of audio

double RecordSeconds(const std::string& fileName, win::HWND host) {
    const TRecordParams params{RECORD_TYPE_MP3, Rate, 2, FramesPerBuffer, 32, 128};
    win::wavetest::ResetStats();
    const auto start = Clock::now();
    if (StartRecording(&params, fileName.c_str(), 0, 0, 0, win::WAVE_MAPPER, host) == 0) {
        return -1;
    }
    testsupport::PumpUntil([] { return win::wavetest::GetStats().buffersDelivered >= BuffersPerRun; });
    StopRecording();
    testsupport::PumpUntil([] { return MusicClosed; });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The backend's signal: a 1 kHz tone at half of full scale in both channels.
void WriteTonePcm(const std::string& fileName, unsigned long long frames) {
    std::vector<std::int16_t> samples;
    samples.reserve(frames * 2);
    for (unsigned long long i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(
            std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / Rate)));
        samples.push_back(value);
        samples.push_back(value);
    }
    std::ofstream(fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
}

double LameSeconds(const std::string& pcmFile, const std::string& mp3File) {
    const std::string command = "lame --silent -r -s 44.1 --bitwidth 16 --signed --little-endian -m s -b 128 "
                                "--cbr -q 5 '" +
                                pcmFile + "' '" + mp3File + "'";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return status == 0 ? seconds : -1;
}

void BM_RecordToMp3(benchmark::State& state) {
    win::wavetest::Config config;
    config.pace = win::wavetest::Pace::AsFastAsQueued;
    win::wavetest::Enable(config);
    RecordMsgWindow = CreateRecordMsgWnd();
    const testsupport::HostWindow host(nullptr); // every message to the default procedure
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string recorded = (folder / "zorvane-bench-recorded.mp3").string();
    const std::string pcm = (folder / "zorvane-bench-tone.raw").string();
    const std::string encoded = (folder / "zorvane-bench-lame.mp3").string();
    double pipeline = 0;
    double lame = 0;
    double audio = 0;
    for (auto _ : state) {
        const double seconds = RecordSeconds(recorded, host.Handle());
        if (seconds < 0) {
            state.SkipWithError("StartRecording failed");
            break;
        }
        const unsigned long long frames = win::wavetest::GetStats().framesDelivered;
        WriteTonePcm(pcm, frames);
        const double lameSeconds = LameSeconds(pcm, encoded);
        if (lameSeconds < 0) {
            state.SkipWithError("the lame command failed (is the lame package installed?)");
            break;
        }
        lame += lameSeconds;
        pipeline += seconds;
        audio += static_cast<double>(frames) / Rate;
        state.SetIterationTime(seconds);
    }
    state.counters["x_realtime"] = audio / pipeline;
    state.counters["lame_x_realtime"] = audio / lame;
    state.counters["ratio_to_lame"] = lame / pipeline;
    for (const std::string& file : {recorded, pcm, encoded}) {
        std::filesystem::remove(file);
    }
    win::wavetest::Disable();
}
BENCHMARK(BM_RecordToMp3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
