// The test backend's tone: every sample against the exact sine, across calls of any size and skips, for
// tones that repeat after a whole number of frames and for those that do not.
#include "ToneGenerator.h"

#include "CaseNames.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testsupport::PrintTo;

struct ToneCase {
    const char* name;
    double toneHz;
    double amplitude;
    win::DWORD rate;
    win::WORD channels;
};

class ToneGeneratorTest : public ::testing::TestWithParam<ToneCase> {};

// Pieces of the call sizes a capture asks for, a skip in between, and more than one period in total.
TEST_P(ToneGeneratorTest, EverySampleIsTheSineAtItsFrame) {
    const ToneCase& c = GetParam();
    win::ToneGenerator tone(c.toneHz, c.amplitude, c.rate, c.channels);
    const std::vector<std::size_t> pieces{1, 440, 1024, 7, 0, 3000, 441, 44100, 1024};
    const std::size_t skipAfter = 3;
    const std::size_t skipFrames = 12345;
    const double scale = c.amplitude * 32767.0;
    std::uint64_t frame = 0;
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
        std::vector<char> bytes(pieces[piece] * c.channels * 2);
        tone.Write(bytes.data(), pieces[piece]);
        for (std::size_t i = 0; i < pieces[piece]; ++i, ++frame) {
            const double exact =
                scale * std::sin(2.0 * std::numbers::pi * std::fmod(frame * c.toneHz / c.rate, 1.0));
            for (win::WORD channel = 0; channel < c.channels; ++channel) {
                std::int16_t sample = 0;
                std::memcpy(&sample, bytes.data() + (i * c.channels + channel) * 2, 2);
                ASSERT_NEAR(sample, exact, 1.0) << "frame " << frame << " channel " << channel;
            }
        }
        if (piece == skipAfter) {
            tone.Skip(skipFrames);
            frame += skipFrames;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToneGeneratorTest,
                         ::testing::Values(ToneCase{"WholeHertzStereo", 1000.0, 0.5, 44100, 2},
                                           ToneCase{"WholeHertzMono", 1000.0, 0.5, 48000, 1},
                                           ToneCase{"LongPeriodFullScale", 1001.0, 1.0, 44100, 2},
                                           ToneCase{"FractionOfAHertz", 440.5, 0.25, 44100, 2},
                                           ToneCase{"AboveAnyTable", 1001.0, 0.5, 384000, 1},
                                           ToneCase{"Silence", 0.0, 0.5, 22050, 2}),
                         testsupport::CaseName());

} // namespace
