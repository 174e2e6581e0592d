// The peak meter: one pass over a buffer of 16-bit samples, then one posted WM_RECORD_LEVEL.
#include "Levels.h"

#include "EngineState.h"
#include "win/Window.h"

#include <algorithm>
#include <cstring>

namespace {

// In 16 bits, as the meter has always worked: -32768 stays -32768 and never raises a peak.
inline std::int16_t Abs16(std::int16_t value) {
    return static_cast<std::int16_t>(value < 0 ? -value : value);
}

// Eight samples, four frames: even lanes are left, odd lanes right.
using TLanes = std::int16_t __attribute__((vector_size(16)));
using TUnsignedLanes = std::uint16_t __attribute__((vector_size(16)));
constexpr std::int32_t LaneCount = 8;

inline TLanes Max(TLanes a, TLanes b) {
    return a > b ? a : b;
}

// max(x, -x) with a wrapping negation is Abs16: -32768 stays -32768.
inline TLanes AbsAt(const std::int16_t* samples) {
    TLanes lanes;
    std::memcpy(&lanes, samples, sizeof lanes);
    return Max(lanes, reinterpret_cast<TLanes>(TUnsignedLanes{} - reinterpret_cast<TUnsignedLanes>(lanes)));
}

// The running maxima of Abs16 per lane over whole groups of eight samples; four chains at once, so that
// the pass is not held up by the latency of one.
TLanes LanePeaks(const std::int16_t* samples, std::int32_t groupCount) {
    TLanes first{};
    TLanes second{};
    TLanes third{};
    TLanes fourth{};
    std::int32_t group = 0;
    for (; group + 4 <= groupCount; group += 4) {
        const std::int16_t* at = samples + group * LaneCount;
        first = Max(first, AbsAt(at));
        second = Max(second, AbsAt(at + LaneCount));
        third = Max(third, AbsAt(at + 2 * LaneCount));
        fourth = Max(fourth, AbsAt(at + 3 * LaneCount));
    }
    for (; group < groupCount; ++group) {
        first = Max(first, AbsAt(samples + group * LaneCount));
    }
    return Max(Max(first, second), Max(third, fourth));
}

} // namespace

TPeaks MeasurePeaks(std::int32_t byteCount, const std::int16_t* samples) {
    const std::int32_t sampleCount = byteCount > 0 ? byteCount / 2 : 0;
    const std::int32_t frameCount = sampleCount / 2;
    const std::int32_t groupCount = sampleCount / LaneCount;
    const TLanes peaks = LanePeaks(samples, groupCount);
    std::int16_t left = 0;
    std::int16_t right = 0;
    for (std::int32_t lane = 0; lane < LaneCount; lane += 2) {
        left = std::max(left, peaks[lane]);
        right = std::max(right, peaks[lane + 1]);
    }
    for (std::int32_t frame = groupCount * LaneCount / 2; frame < frameCount; ++frame) {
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
