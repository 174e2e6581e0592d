// The peak meter: measured values and the one message posted per buffer.
#include "core/Levels.h"

#include "CaseNames.h"
#include "HostWindow.h"
#include "RecordTestFiles.h"
#include "core/EngineState.h"
#include "win/Window.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The engine's peak passes are named cases of the global namespace, where their lookup finds the printer.
using testsupport::PrintTo;

namespace {

using testsupport::PrintTo;

// Checks the peak meter at three depths: MeasurePeaks against hand-written values, the passes from
// UsablePeakPasses against a plain loop, and PostLevels by the messages it leaves on a window's
// queue. NoisyBuffer builds repeatable data from a seed and PlainPeaks supplies the expected
// result, so a failing pass can be reproduced from the printed group count and seed. The
// PostLevels tests work through the engine's globals HostWindow and CaptureParams, which their
// fixture puts back after each test.
struct PeakCase {
    const char* name;
    std::vector<std::int16_t> samples;
    std::int32_t byteCount; // -1: all the samples
    std::int16_t left;
    std::int16_t right;
};

// Forty samples of 7, with a left peak in the first groups and a right one in the last whole group.
std::vector<std::int16_t> LongBuffer() {
    std::vector<std::int16_t> samples(40, 7);
    samples[26] = -31000;
    samples[35] = 22222;
    // Index 12 is even and so belongs to the left channel. If -32768 counted, it would beat the
    // -31000 at index 26; the expected left peak stays 31000.
    samples[12] = -32768;
    return samples;
}

class MeasurePeaksTest : public testing::TestWithParam<PeakCase> {};

TEST_P(MeasurePeaksTest, TakesTheLargestAbsoluteValuePerChannel) {
    const PeakCase& c = GetParam();
    // A count of -1 becomes two bytes per sample, so four samples give 8. The explicit counts cut
    // into the data instead: 5 bytes cover two samples and half of the third, whose 30000 must not
    // show up.
    const std::int32_t bytes =
        c.byteCount >= 0 ? c.byteCount : static_cast<std::int32_t>(c.samples.size() * 2);
    const TPeaks peaks = MeasurePeaks(bytes, c.samples.data());
    EXPECT_EQ(peaks.Left, c.left) << c.name;
    EXPECT_EQ(peaks.Right, c.right) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurePeaksTest,
    testing::Values(PeakCase{"left 1000 right 20000", {1000, -20000, -700, 300}, -1, 1000, 20000},
                    PeakCase{"minus 32768 counts as 0", {-32768, 5, -32768, -32768}, -1, 0, 5},
                    PeakCase{"32767 is the top", {32767, -32767}, -1, 32767, 32767},
                    PeakCase{"unpaired last sample is left", {10, 20, -3000}, -1, 3000, 20},
                    PeakCase{"odd byte ignored", {10, 20, 30000}, 5, 10, 20},
                    PeakCase{"a single byte", {12345}, 1, 0, 0},
                    PeakCase{"only what the count covers", {1, 2, 30000, 30000}, 4, 1, 2},
                    PeakCase{"peaks inside whole groups of eight",
                             {1, 2, -32768, 4, 5, 6, -30000, 8, 9, 12345, 11, 12, 13, 14, 15, -32768},
                             -1,
                             30000,
                             12345},
                    PeakCase{"peaks in the tail after the groups",
                             {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500,
                              1600, 1700, -29000, 31000},
                             -1,
                             31000,
                             29000},
                    PeakCase{"forty samples", LongBuffer(), -1, 31000, 22222}),
    testsupport::CaseName());

// Quiet noise with -32768 now and then, which must not count, and one loud sample per channel at a place
// that moves with the seed through the lanes, the chains and the last groups of a vector pass.
std::vector<std::int16_t> NoisyBuffer(std::int32_t sampleCount, std::uint32_t seed) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(sampleCount));
    std::uint32_t state = seed;
    for (std::int16_t& sample : samples) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same buffer on every
        // platform.
        state = state * 1664525u + 1013904223u;
        // The upper 16 bits reduced modulo 2000 and shifted by 1000 give -1000 to 999, far below
        // the two loud samples set afterwards.
        sample =
            static_cast<std::int16_t>(state % 61 == 0 ? -32768 : static_cast<int>(state >> 16) % 2000 - 1000);
    }
    // Zero groups make an empty buffer, for which the modulo below would divide by zero.
    if (!samples.empty()) {
        // The modulo binds tighter than the mask, so the index is first brought into range and
        // then made even (left) or odd (right). With 40 samples and seed 3, 111 % 40 = 31 becomes
        // 30 and 159 % 40 = 39 stays 39, holding -20003 and 25003. Setting the low bit stays in
        // range only because the sample count is even.
        samples[(seed * 37) % samples.size() & ~std::size_t{1}] = static_cast<std::int16_t>(-20000 - seed);
        samples[(seed * 53) % samples.size() | 1] = static_cast<std::int16_t>(25000 + seed);
    }
    return samples;
}

// The meter's rule one sample at a time: -32768 counts as 0.
TPeaks PlainPeaks(const std::vector<std::int16_t>& samples) {
    TPeaks peaks{0, 0};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int value = samples[i];
        // The absolute value is taken as int, where 32768 exists; int16_t could not hold it, so
        // -32768 is mapped to 0 before the narrowing.
        const auto magnitude = static_cast<std::int16_t>(value == -32768 ? 0 : std::abs(value));
        std::int16_t& peak = i % 2 == 0 ? peaks.Left : peaks.Right;
        peak = std::max(peak, magnitude);
    }
    return peaks;
}

class PeakPassTest : public testing::TestWithParam<TPeakPass> {};

TEST_P(PeakPassTest, AgreesWithThePlainRuleOnEveryBuffer) {
    const TPeakPass& pass = GetParam();
    // With 0 groups the vector is empty and data() may be null; the pass must still return 0 for
    // both channels.
    for (const std::int32_t groupCount : {0, 1, 3, 4, 5, 7, 128, 129}) {
        for (std::uint32_t seed = 1; seed <= 24; ++seed) {
            const std::vector<std::int16_t> samples = NoisyBuffer(groupCount * PeakGroupSamples, seed);
            const TPeaks expected = PlainPeaks(samples);
            const TPeaks peaks = pass.Measure(samples.data(), groupCount);
            EXPECT_EQ(peaks.Left, expected.Left) << groupCount << " groups, seed " << seed;
            EXPECT_EQ(peaks.Right, expected.Right) << groupCount << " groups, seed " << seed;
        }
    }
}

TEST_P(PeakPassTest, FullScaleValues) {
    const TPeakPass& pass = GetParam();
    struct Fill {
        std::int16_t value;
        std::int16_t peak;
    };
    // Both signs of 32767 must reach the same peak, while a buffer holding nothing but -32768 must
    // measure as silence.
    for (const Fill fill : {Fill{-32768, 0}, Fill{-32767, 32767}, Fill{32767, 32767}}) {
        const std::vector<std::int16_t> samples(9 * PeakGroupSamples, fill.value);
        const TPeaks peaks = pass.Measure(samples.data(), 9);
        EXPECT_EQ(peaks.Left, fill.peak) << "every sample " << fill.value;
        EXPECT_EQ(peaks.Right, fill.peak) << "every sample " << fill.value;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, PeakPassTest,
                         testing::ValuesIn(UsablePeakPasses().begin(), UsablePeakPasses().end()),
                         testsupport::CaseName());

TEST(PeakPasses, TheBaselineIsAlwaysThere) {
    // This has to stop the test, because back() on an empty list is undefined.
    ASSERT_FALSE(UsablePeakPasses().empty());
    EXPECT_STREQ(UsablePeakPasses().back().Name, "baseline");
}

class PostLevelsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host_.Handle(), nullptr);
        HostWindow = host_.Handle();
    }
    // Both globals outlive the fixture. Without the reset a later test would start with the handle
    // of a destroyed window and the channel count of the last case.
    void TearDown() override {
        HostWindow = nullptr;
        CaptureParams = {};
    }
    // The level reports queued for the host, taken off its queue.
    std::vector<win::MSG> TakeReports() {
        std::vector<win::MSG> reports;
        win::MSG message;
        // The filter takes WM_RECORD_LEVEL alone, and the loop ends at the first empty look
        // instead of waiting. That is enough because a posted message is already queued when
        // PostLevels returns.
        while (
            win::PeekMessageA(&message, host_.Handle(), WM_RECORD_LEVEL, WM_RECORD_LEVEL, win::PM_REMOVE)) {
            reports.push_back(message);
        }
        return reports;
    }
    testsupport::HostWindow host_{nullptr};
};

struct PostCase {
    const char* name;
    std::int32_t channels;
    std::int32_t byteCount;
    int reports;
    win::WPARAM wParam;
    win::LPARAM lParam;
};

class PostLevelsCases : public PostLevelsTest, public testing::WithParamInterface<PostCase> {};

TEST_P(PostLevelsCases, PostsOneReportPerBufferWithData) {
    const PostCase& c = GetParam();
    const std::vector<std::int16_t> samples{1000, -20000, 50, 7};
    CaptureParams.Channels = c.channels;
    PostLevels(c.byteCount, samples.data());
    const std::vector<win::MSG> reports = TakeReports();
    ASSERT_EQ(static_cast<int>(reports.size()), c.reports) << c.name;
    // With no report there is nothing to index, so the expected wParam and lParam of those cases
    // go unused.
    if (c.reports == 1) {
        EXPECT_EQ(reports[0].wParam, c.wParam) << c.name;
        EXPECT_EQ(reports[0].lParam, c.lParam) << c.name;
    }
}

// The samples 1000, -20000, 50, 7 give 1000 on the left and 20000 on the right, and mono takes the
// larger for both. A single byte holds no whole sample but still counts as data, so it posts a
// report of two zeros, whereas a count of zero or less posts nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostLevelsCases,
    testing::Values(PostCase{"stereo", 2, 8, 1, 1000, 20000},
                    PostCase{"mono reports the overall peak twice", 1, 8, 1, 20000, 20000},
                    PostCase{"before any recording reports two channels", 0, 8, 1, 1000, 20000},
                    PostCase{"no data", 2, 0, 0, 0, 0}, PostCase{"negative count", 2, -4, 0, 0, 0},
                    PostCase{"one byte", 2, 1, 1, 0, 0}),
    testsupport::CaseName());

} // namespace
