// The peak meter against a plain copy of the same 1024-frame stereo buffer, timed in the same iteration:
// the measuring pass alone, and PostLevels with its posted message. Counters: samples per second of the
// meter and of the copy, and the meter's speed as a fraction of the copy's.
#include "HostWindow.h"
#include "core/EngineState.h"
#include "core/Levels.h"
#include "win/Window.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// Where the copy goes: half a page away from the source in the low twelve address bits, so that the
// copy's loads never wait on its own stores to an address that looks the same to the processor (4K
// aliasing), which would slow the baseline down by whatever the heap happened to do.
std::int16_t* CopyDestination(std::vector<char>& storage, const std::int16_t* source) {
    constexpr std::uintptr_t Page = 4096;
    storage.assign(SampleCount * 2 + 2 * Page, 0);
    const auto start = reinterpret_cast<std::uintptr_t>(storage.data());
    const auto wanted = (reinterpret_cast<std::uintptr_t>(source) + Page / 2) % Page;
    const std::uintptr_t shift = (wanted - start % Page + Page) % Page;
    return reinterpret_cast<std::int16_t*>(storage.data() + shift);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times batches of meter(samples) against batches of copies; afterBatch runs untimed between them.
template <typename Meter, typename AfterBatch>
void MeterAgainstCopy(benchmark::State& state, Meter meter, AfterBatch afterBatch) {
    const std::vector<std::int16_t> samples = ToneBuffer();
    std::vector<char> copyStorage;
    std::int16_t* const copy = CopyDestination(copyStorage, samples.data());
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
            std::memcpy(copy, samples.data(), SampleCount * 2);
            benchmark::DoNotOptimize(copy);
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
    const testsupport::HostWindow host(nullptr); // every message to the default procedure
    HostWindow = host.Handle();
    CaptureParams.Channels = 2;
    MeterAgainstCopy(
        state, [](const std::vector<std::int16_t>& samples) { PostLevels(SampleCount * 2, samples.data()); },
        [] { win::DrainMessages(); });
    HostWindow = nullptr;
}
BENCHMARK(BM_PostLevels)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
