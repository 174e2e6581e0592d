// The peak meter against a plain copy of the same 1024-frame stereo buffer, timed in the same iteration:
// the measuring pass alone, and PostLevels with its posted message. Counters: samples per second of the
// meter and of the copy, and the meter's speed as a fraction of the copy's.
#include "EngineState.h"
#include "Levels.h"
#include "win/Window.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SampleCount = 2048;
constexpr int CallsPerBatch = 1024;

std::vector<std::int16_t> ToneBuffer() {
    std::vector<std::int16_t> samples(SampleCount);
    for (int i = 0; i < SampleCount; ++i) {
        samples[i] = static_cast<std::int16_t>(16384 * std::sin(i * 0.142));
    }
    return samples;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times batches of meter(samples) against batches of copies; afterBatch runs untimed between them.
template <typename Meter, typename AfterBatch>
void MeterAgainstCopy(benchmark::State& state, Meter meter, AfterBatch afterBatch) {
    const std::vector<std::int16_t> samples = ToneBuffer();
    std::vector<std::int16_t> copy(SampleCount);
    double meterSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const auto metering = Clock::now();
        for (int call = 0; call < CallsPerBatch; ++call) {
            meter(samples);
        }
        const double metered = SecondsSince(metering);
        const auto copying = Clock::now();
        for (int call = 0; call < CallsPerBatch; ++call) {
            std::memcpy(copy.data(), samples.data(), SampleCount * 2);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        copySeconds += SecondsSince(copying);
        meterSeconds += metered;
        afterBatch();
        state.SetIterationTime(metered);
    }
    const double samplesDone = static_cast<double>(state.iterations()) * CallsPerBatch * SampleCount;
    state.counters["meter_samples_per_s"] = samplesDone / meterSeconds;
    state.counters["copy_samples_per_s"] = samplesDone / copySeconds;
    state.counters["ratio_to_copy"] = copySeconds / meterSeconds;
}

void BM_MeasurePeaks(benchmark::State& state) {
    MeterAgainstCopy(
        state,
        [](const std::vector<std::int16_t>& samples) {
            benchmark::DoNotOptimize(MeasurePeaks(SampleCount * 2, samples.data()));
        },
        [] {});
}
BENCHMARK(BM_MeasurePeaks)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PostLevels(benchmark::State& state) {
    win::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = win::DefWindowProcA;
    windowClass.lpszClassName = "LevelsBenchHost";
    win::RegisterClassA(&windowClass);
    HostWindow =
        win::CreateWindowExA(0, "LevelsBenchHost", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    CaptureParams.Channels = 2;
    MeterAgainstCopy(
        state, [](const std::vector<std::int16_t>& samples) { PostLevels(SampleCount * 2, samples.data()); },
        [] { win::DrainMessages(); });
    win::DestroyWindow(HostWindow);
    HostWindow = nullptr;
}
BENCHMARK(BM_PostLevels)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
