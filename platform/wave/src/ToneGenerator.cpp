// A sine tone in 16-bit PCM, the same in every channel and continuous from one call to the next.
#include "ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace win {

ToneGenerator::ToneGenerator(double toneHz, double amplitude, DWORD sampleRate, WORD channels)
    : cyclesPerFrame_(toneHz / sampleRate), scale_(std::clamp(amplitude, 0.0, 1.0) * 32767.0),
      channels_(channels) {}

void ToneGenerator::Write(char* destination, std::size_t frameCount) {
    // A rotating phasor instead of one sin() per frame; its start is taken afresh from the frame number on
    // every call, so rounding never adds up over a long recording.
    const double start =
        2.0 * std::numbers::pi * std::fmod(static_cast<double>(frame_) * cyclesPerFrame_, 1.0);
    const double step = 2.0 * std::numbers::pi * cyclesPerFrame_;
    const double stepCos = std::cos(step);
    const double stepSin = std::sin(step);
    double phaseCos = std::cos(start);
    double phaseSin = std::sin(start);
    for (std::size_t i = 0; i < frameCount; ++i) {
        const auto sample = static_cast<std::int16_t>(std::lround(scale_ * phaseSin));
        for (WORD channel = 0; channel < channels_; ++channel) {
            std::memcpy(destination, &sample, sizeof sample);
            destination += sizeof sample;
        }
        const double nextCos = phaseCos * stepCos - phaseSin * stepSin;
        phaseSin = phaseSin * stepCos + phaseCos * stepSin;
        phaseCos = nextCos;
    }
    frame_ += frameCount;
}

} // namespace win
