// A sine tone in 16-bit PCM, the same in every channel and continuous from one call to the next.
#pragma once

#include "win/Types.h"

#include <cstddef>
#include <cstdint>

namespace win {

class ToneGenerator {
public:
    ToneGenerator(double toneHz, double amplitude, DWORD sampleRate, WORD channels);

    void Write(char* destination, std::size_t frameCount);
    // Moves on as if frameCount frames had been written.
    void Skip(std::size_t frameCount) { frame_ += frameCount; }

private:
    double cyclesPerFrame_;
    double scale_;
    WORD channels_;
    std::uint64_t frame_ = 0;
};

} // namespace win
