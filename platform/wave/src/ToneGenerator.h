// A sine tone in 16-bit PCM, the same in every channel and continuous from one call to the next.
#pragma once

#include "win/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win {

// A tone of a whole number of hertz repeats after a whole number of frames; that period is computed once
// and copied out, so filling a buffer costs about as much as copying it. Other tones are computed frame by
// frame.
class ToneGenerator {
public:
    ToneGenerator(double toneHz, double amplitude, DWORD sampleRate, WORD channels);

    void Write(char* destination, std::size_t frameCount);
    // Moves on as if frameCount frames had been written.
    void Skip(std::size_t frameCount) { frame_ += frameCount; }

private:
    void BuildPeriod(std::uint64_t toneHz, DWORD sampleRate);
    void CopyPeriod(char* destination, std::size_t frameCount) const;
    void Compute(char* destination, std::size_t frameCount) const;
    void Store(char*& destination, std::int16_t sample) const;

    double cyclesPerFrame_;
    double scale_;
    WORD channels_;
    std::uint64_t frame_ = 0;
    std::vector<char> period_; // interleaved frames of one period; empty for a computed tone
    std::size_t periodFrames_ = 0;
};

} // namespace win
