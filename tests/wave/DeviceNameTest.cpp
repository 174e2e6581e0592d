// Device names cut to the capabilities record's field without splitting a UTF-8 sequence.
#include "DeviceName.h"

#include "CaseNames.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::PrintTo;

struct NameCase {
    const char* name;
    std::string input;
    std::size_t fieldSize;
    std::string expected;
};

class DeviceNameCut : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeviceNameCut, KeepsWholeCharacters) {
    const NameCase& c = GetParam();
    std::string field(c.fieldSize + 1, '#'); // one guard byte past the field
    wavetests::CopyDeviceName(c.input, field.data(), c.fieldSize);
    EXPECT_EQ(std::string(field.c_str()), c.expected);
    EXPECT_EQ(field.back(), '#') << "wrote past the field";
}

const std::string Ascii40(40, 'a');
// 30 ASCII bytes, then a two-byte 'é': it would end at byte 32, past the 31 that fit.
const std::string CutTwoByte = std::string(30, 'a') + "\xC3\xA9";
// 29 ASCII bytes, then a three-byte euro sign ending at byte 32.
const std::string CutThreeByte = std::string(29, 'a') + "\xE2\x82\xAC";
// 28 ASCII bytes, then a four-byte character ending exactly at byte 32.
const std::string CutFourByte = std::string(28, 'a') + "\xF0\x9F\x8E\xA4";
// 29 ASCII bytes and a two-byte 'é': exactly 31 bytes, it fits.
const std::string FitsTwoByte = std::string(29, 'a') + "\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceNameCut,
    ::testing::Values(NameCase{"Short", "Monitor of TestSink", 32, "Monitor of TestSink"},
                      NameCase{"LongAscii", Ascii40, 32, std::string(31, 'a')},
                      NameCase{"TwoByteAtTheEdge", CutTwoByte, 32, std::string(30, 'a')},
                      NameCase{"ThreeByteAtTheEdge", CutThreeByte, 32, std::string(29, 'a')},
                      NameCase{"FourByteAtTheEdge", CutFourByte, 32, std::string(28, 'a')},
                      NameCase{"TwoByteFits", FitsTwoByte, 32, FitsTwoByte},
                      NameCase{"OneByteField", "abc", 1, ""}),
    testsupport::CaseName());

} // namespace
