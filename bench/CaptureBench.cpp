// Capture into a WAV file fed by the test backend as fast as buffers are queued, against a plain write of
// the same bytes to a file in the same folder, both timed in the same iteration. The host stops the
// recording from its level handler after a fixed number of buffers, as a host's automatic stop would, so
// that every run records the same span. Counters: times real time for 44.1 kHz stereo in 1024-frame
// buffers, and the pipeline's speed as a fraction of the plain write's.
#include "HostWindow.h"
#include "MessageBoxRecorder.h"
#include "core/EngineState.h"
#include "core/RecordMsgWnd.h"
#include "core/Recording.h"
#include "win/WaveTestBackend.h"
#include "win/Window.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rate = 44100;
constexpr int FramesPerBuffer = 1024;
constexpr win::UINT BuffersPerRun = 2584; // 60 s of audio
constexpr std::size_t BufferBytes = FramesPerBuffer * 4;

win::UINT LevelReports = 0;

// One level report comes per captured buffer.
bool CountLevel(win::UINT message, win::WPARAM, win::LPARAM) {
    if (message == WM_RECORD_LEVEL && ++LevelReports == BuffersPerRun) {
        StopRecording();
    }
    return false;
}

double RecordSeconds(const std::string& fileName, win::HWND host) {
    const TRecordParams params{RECORD_TYPE_WAV, Rate, 2, FramesPerBuffer, 32, 128};
    win::wavetest::ResetStats();
    LevelReports = 0;
    const auto start = Clock::now();
    if (StartRecording(&params, fileName.c_str(), 0, 0, 0, win::WAVE_MAPPER, host) == 0) {
        return -1;
    }
    testsupport::PumpUntil([] { return MusicClosed; });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double PlainWriteSeconds(const std::string& fileName, std::size_t byteCount) {
    const std::vector<char> buffer(BufferBytes, '\x55');
    const auto start = Clock::now();
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    for (std::size_t written = 0; written < byteCount; written += BufferBytes) {
        std::fwrite(buffer.data(), 1, BufferBytes, file);
    }
    std::fclose(file);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_CaptureToWav(benchmark::State& state) {
    win::wavetest::Config config;
    config.pace = win::wavetest::Pace::AsFastAsQueued;
    win::wavetest::Enable(config);
    RecordMsgWindow = CreateRecordMsgWnd();
    const testsupport::HostWindow host(CountLevel);
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string wavFile = folder + "/zorvane-bench-capture.wav";
    const std::string plainFile = folder + "/zorvane-bench-plain.raw";
    double pipeline = 0;
    double plain = 0;
    double audio = 0;
    for (auto _ : state) {
        // Both files are new: replacing the last run's file would time the file system freeing its blocks.
        std::filesystem::remove(wavFile);
        std::filesystem::remove(plainFile);
        const double seconds = RecordSeconds(wavFile, host.Handle());
        if (seconds < 0) {
            state.SkipWithError("StartRecording failed");
            break;
        }
        const auto dataBytes = static_cast<std::size_t>(win::wavetest::GetStats().framesDelivered) * 4;
        plain += PlainWriteSeconds(plainFile, dataBytes);
        pipeline += seconds;
        audio += static_cast<double>(dataBytes) / (Rate * 4);
        state.SetIterationTime(seconds);
    }
    state.counters["x_realtime"] = audio / pipeline;
    state.counters["plain_x_realtime"] = audio / plain;
    state.counters["ratio_to_plain_write"] = plain / pipeline;
    std::filesystem::remove(wavFile);
    std::filesystem::remove(plainFile);
    win::wavetest::Disable();
}
BENCHMARK(BM_CaptureToWav)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
