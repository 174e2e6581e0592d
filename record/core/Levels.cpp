// The peak meter: one pass over a buffer of 16-bit samples, then one posted WM_RECORD_LEVEL.
#include "core/Levels.h"

#include "core/EngineState.h"
#include "win/Window.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// In 16 bits, as the meter has always worked: -32768 stays -32768 and never raises a peak.
inline std::int16_t Abs16(std::int16_t value) {
    return static_cast<std::int16_t>(value < 0 ? -value : value);
}

// Sixteen samples, eight frames: even lanes are left, odd lanes right.
using TLanes = std::int16_t __attribute__((vector_size(32)));
using TUnsignedLanes = std::uint16_t __attribute__((vector_size(32)));
static_assert(sizeof(TLanes) == PeakGroupSamples * sizeof(std::int16_t));

// Vectors pass by reference: by value, a 32-byte vector's calling convention would depend on the
// processor's extensions.
void KeepLarger(TLanes& peaks, const TLanes& values) {
    peaks = peaks > values ? peaks : values;
}

TPeaks LeftAndRight(const TLanes& peaks) {
    TPeaks result{0, 0};
    for (std::int32_t lane = 0; lane < PeakGroupSamples; lane += 2) {
        result.Left = std::max(result.Left, peaks[lane]);
        result.Right = std::max(result.Right, peaks[lane + 1]);
    }
    return result;
}

// Raises each lane of peaks to Abs16 of the same lane at samples. max(x, -x) with a wrapping negation is
// Abs16: -32768 stays -32768.
void RaisePeaks(TLanes& peaks, const std::int16_t* samples) {
    TLanes magnitudes;
    std::memcpy(&magnitudes, samples, sizeof magnitudes);
    KeepLarger(magnitudes,
               reinterpret_cast<TLanes>(TUnsignedLanes{} - reinterpret_cast<TUnsignedLanes>(magnitudes)));
    KeepLarger(peaks, magnitudes);
}

// Runs on every processor. Four chains at once, so that the pass is not held up by the latency of one.
TPeaks BaselinePeaks(const std::int16_t* samples, std::int32_t groupCount) {
    TLanes first{};
    TLanes second{};
    TLanes third{};
    TLanes fourth{};
    std::int32_t group = 0;
    for (; group + 4 <= groupCount; group += 4) {
        const std::int16_t* at = samples + group * PeakGroupSamples;
        RaisePeaks(first, at);
        RaisePeaks(second, at + PeakGroupSamples);
        RaisePeaks(third, at + 2 * PeakGroupSamples);
        RaisePeaks(fourth, at + 3 * PeakGroupSamples);
    }
    for (; group < groupCount; ++group) {
        RaisePeaks(first, samples + group * PeakGroupSamples);
    }
    KeepLarger(first, second);
    KeepLarger(third, fourth);
    KeepLarger(first, third);
    return LeftAndRight(first);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"), always_inline)) inline __m256i MagnitudesAt(const std::int16_t* samples) {
    return _mm256_abs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples)));
}

// The processor's own absolute value: one load and two operations per group, which a plain copy of the
// buffer cannot outrun. Its -32768 stays -32768, as Abs16's does.
__attribute__((target("avx2"))) TPeaks Avx2Peaks(const std::int16_t* samples, std::int32_t groupCount) {
    __m256i first = _mm256_setzero_si256();
    __m256i second = first;
    __m256i third = first;
    __m256i fourth = first;
    std::int32_t group = 0;
    for (; group + 4 <= groupCount; group += 4) {
        const std::int16_t* at = samples + group * PeakGroupSamples;
        first = _mm256_max_epi16(first, MagnitudesAt(at));
        second = _mm256_max_epi16(second, MagnitudesAt(at + PeakGroupSamples));
        third = _mm256_max_epi16(third, MagnitudesAt(at + 2 * PeakGroupSamples));
        fourth = _mm256_max_epi16(fourth, MagnitudesAt(at + 3 * PeakGroupSamples));
    }
    for (; group < groupCount; ++group) {
        first = _mm256_max_epi16(first, MagnitudesAt(samples + group * PeakGroupSamples));
    }
    const __m256i peaks = _mm256_max_epi16(_mm256_max_epi16(first, second), _mm256_max_epi16(third, fourth));
    // Folded in halves down to one frame: eight frames, four, two, one.
    __m128i frames = _mm_max_epi16(_mm256_castsi256_si128(peaks), _mm256_extracti128_si256(peaks, 1));
    frames = _mm_max_epi16(frames, _mm_srli_si128(frames, 8));
    frames = _mm_max_epi16(frames, _mm_srli_si128(frames, 4));
    const auto frame = static_cast<std::uint32_t>(_mm_cvtsi128_si32(frames));
    return {static_cast<std::int16_t>(frame & 0xFFFF), static_cast<std::int16_t>(frame >> 16)};
}
#endif

std::vector<TPeakPass> FindUsablePasses() {
    std::vector<TPeakPass> passes;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        passes.push_back({"avx2", Avx2Peaks});
    }
#endif
    passes.push_back({"baseline", BaselinePeaks});
    return passes;
}

} // namespace

std::span<const TPeakPass> UsablePeakPasses() {
    static const std::vector<TPeakPass> passes = FindUsablePasses();
    return passes;
}

TPeaks MeasurePeaks(std::int32_t byteCount, const std::int16_t* samples) {
    const std::int32_t sampleCount = byteCount > 0 ? byteCount / 2 : 0;
    const std::int32_t frameCount = sampleCount / 2;
    const std::int32_t groupCount = sampleCount / PeakGroupSamples;
    static const auto measureGroups = UsablePeakPasses().front().Measure;
    const TPeaks groups = measureGroups(samples, groupCount);
    std::int16_t left = groups.Left;
    std::int16_t right = groups.Right;
    for (std::int32_t frame = groupCount * PeakGroupSamples / 2; frame < frameCount; ++frame) {
        left = std::max(left, Abs16(samples[2 * frame]));
        right = std::max(right, Abs16(samples[2 * frame + 1]));
    }
    if (sampleCount % 2 != 0) {
        left = std::max(left, Abs16(samples[sampleCount - 1]));
    }
    return {left, right};
}

void PostLevels(std::int32_t byteCount, const std::int16_t* samples) {
    if (byteCount <= 0) {
        return;
    }
    const TPeaks peaks = MeasurePeaks(byteCount, samples);
    if (CaptureParams.Channels == 1) {
        const std::int16_t peak = std::max(peaks.Left, peaks.Right);
        win::PostMessageA(HostWindow, WM_RECORD_LEVEL, static_cast<win::WPARAM>(peak), peak);
        return;
    }
    win::PostMessageA(HostWindow, WM_RECORD_LEVEL, static_cast<win::WPARAM>(peaks.Left), peaks.Right);
}
