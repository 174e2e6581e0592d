// A sine tone in 16-bit PCM, the same in every channel and continuous from one call to the next.
#include "ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace win {

namespace {

// One second at the highest rate: at most 1.5 MB of stereo frames.
constexpr std::uint64_t MaxPeriodFrames = 384000;

} // namespace

ToneGenerator::ToneGenerator(double toneHz, double amplitude, DWORD sampleRate, WORD channels)
    : cyclesPerFrame_(toneHz / sampleRate), scale_(std::clamp(amplitude, 0.0, 1.0) * 32767.0),
      channels_(channels) {
    if (sampleRate > 0 && toneHz >= 0 && toneHz < 1e9 && std::floor(toneHz) == toneHz) {
        BuildPeriod(static_cast<std::uint64_t>(toneHz), sampleRate);
    }
}

void ToneGenerator::BuildPeriod(std::uint64_t toneHz, DWORD sampleRate) {
    const std::uint64_t frames = sampleRate / std::gcd(toneHz, std::uint64_t{sampleRate});
    if (frames > MaxPeriodFrames) {
        return;
    }
    periodFrames_ = frames;
    period_.resize(frames * channels_ * sizeof(std::int16_t));
    char* destination = period_.data();
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        // The phase in whole steps of 1/sampleRate cycles: exact for every frame of the period.
        const double cycles = static_cast<double>(frame * toneHz % sampleRate) / sampleRate;
        Store(destination,
              static_cast<std::int16_t>(std::lround(scale_ * std::sin(2.0 * std::numbers::pi * cycles))));
    }
}

void ToneGenerator::Write(char* destination, std::size_t frameCount) {
    if (periodFrames_ > 0) {
        CopyPeriod(destination, frameCount);
    } else {
        Compute(destination, frameCount);
    }
    frame_ += frameCount;
}

void ToneGenerator::CopyPeriod(char* destination, std::size_t frameCount) const {
    const std::size_t frameBytes = channels_ * sizeof(std::int16_t);
    auto at = static_cast<std::size_t>(frame_ % periodFrames_);
    while (frameCount > 0) {
        const std::size_t frames = std::min(frameCount, periodFrames_ - at);
        std::memcpy(destination, period_.data() + at * frameBytes, frames * frameBytes);
        destination += frames * frameBytes;
        frameCount -= frames;
        at = 0;
    }
}

void ToneGenerator::Compute(char* destination, std::size_t frameCount) const {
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
        Store(destination, static_cast<std::int16_t>(std::lround(scale_ * phaseSin)));
        const double nextCos = phaseCos * stepCos - phaseSin * stepSin;
        phaseSin = phaseSin * stepCos + phaseCos * stepSin;
        phaseCos = nextCos;
    }
}

// The sample into every channel of the frame at destination, which moves past it.
void ToneGenerator::Store(char*& destination, std::int16_t sample) const {
    for (WORD channel = 0; channel < channels_; ++channel) {
        std::memcpy(destination, &sample, sizeof sample);
        destination += sizeof sample;
    }
}

} // namespace win
