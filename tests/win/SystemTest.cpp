// Tick count, MulDiv, the version word and thread ids.
#include "win/System.h"

#include "CaseNames.h"

#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace wintest {
namespace {

using testsupport::CaseName;
using testsupport::PrintTo;

// Exercises the small system calls against fixed expectations: a table drives the scaled division
// through rounding, sign, overflow and zero-denominator cases, while single tests cover the tick
// count, the version word and thread ids. The tick and thread tests compare readings with one
// another, since their absolute values differ from run to run.
struct MulDivCase {
    const char* name;
    int number;
    int numerator;
    int denominator;
    int expected;
};

class MulDivCases : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivCases, RoundHalvesAwayFromZero) {
    const MulDivCase& c = GetParam();
    EXPECT_EQ(win::MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

// HalfUp is 2.5 and gives 3, NegativeHalf is -2.5 and gives -3, while -7/3 is nearer to -2.
// WideIntermediate needs a product wider than 32 bits: 2^30 * 8 is 2^33, and dividing by 16 brings
// it back to 2^29. Both a zero denominator and a result too large for int yield -1.
INSTANTIATE_TEST_SUITE_P(
    Win, MulDivCases,
    ::testing::Values(
        MulDivCase{"Exact", 10, 3, 2, 15}, MulDivCase{"RoundDown", 7, 1, 3, 2},
        MulDivCase{"RoundUp", 8, 1, 3, 3}, MulDivCase{"HalfUp", 5, 1, 2, 3},
        MulDivCase{"NegativeHalf", -5, 1, 2, -3}, MulDivCase{"NegativeDenominatorHalf", 5, 1, -2, -3},
        MulDivCase{"BothNegativeHalf", -5, 1, -2, 3}, MulDivCase{"NegativeRoundsToNearest", -7, 1, 3, -2},
        MulDivCase{"Zero", 0, 12345, 7, 0}, MulDivCase{"ZeroDenominator", 5, 3, 0, -1},
        MulDivCase{"WideIntermediate", 1 << 30, 8, 16, 1 << 29},
        MulDivCase{"MaxTimesMaxOverMax", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        MulDivCase{"MinStays", INT_MIN, 1, 1, INT_MIN}, MulDivCase{"Overflow", INT_MAX, 2, 1, -1},
        MulDivCase{"MsToBytes", 1500, 176400, 1000, 264600}),
    CaseName());

TEST(TickCount, NeverGoesBackAndCountsSleptTime) {
    win::DWORD previous = win::GetTickCount();
    for (int i = 0; i < 1000; ++i) {
        const win::DWORD now = win::GetTickCount();
        // Differences are taken as unsigned 32-bit values; a step back would show as a huge one.
        EXPECT_LT(static_cast<win::DWORD>(now - previous), 1000u) << "read " << i;
        previous = now;
    }
    const win::DWORD before = win::GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(static_cast<win::DWORD>(win::GetTickCount() - before), 30u);
}

TEST(Version, TopBitIsClear) {
    EXPECT_EQ(win::GetVersion() & 0x80000000u, 0u);
}

TEST(ThreadId, IsStablePerThreadAndDiffersBetweenThreads) {
    const std::thread::id mine = std::this_thread::get_id();
    EXPECT_NE(mine, std::thread::id());
    EXPECT_EQ(std::this_thread::get_id(), mine);
    std::thread::id other;
    std::thread([&other] { other = std::this_thread::get_id(); }).join();
    EXPECT_NE(other, std::thread::id());
    EXPECT_NE(other, mine);
}

} // namespace
} // namespace wintest
