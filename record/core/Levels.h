// The peak meter of captured and played buffers.
#pragma once

#include <cstdint>
#include <span>

struct TPeaks {
    std::int16_t Left;  // 0..32767
    std::int16_t Right; // 0..32767
};

// Largest absolute values of the even (left) and odd (right) 16-bit samples among the first byteCount
// bytes. The absolute value is taken in 16 bits, so -32768 counts as 0; an odd last byte is ignored and an
// unpaired last sample counts for the left channel.
TPeaks MeasurePeaks(std::int32_t byteCount, const std::int16_t* samples);

// The vector pass of MeasurePeaks over whole groups of PeakGroupSamples samples (eight frames), in each
// build that the processor runs, fastest first; MeasurePeaks uses the first. Listed so that every build
// can be checked against the same cases.
constexpr std::int32_t PeakGroupSamples = 16;
struct TPeakPass {
    const char* Name;
    TPeaks (*Measure)(const std::int16_t* samples, std::int32_t groupCount);
};
std::span<const TPeakPass> UsablePeakPasses();

// Posts one WM_RECORD_LEVEL with the buffer's peaks to HostWindow; nothing for a buffer without data.
// When the last recording's record asked for one channel, both parameters carry the larger peak.
void PostLevels(std::int32_t byteCount, const std::int16_t* samples);
