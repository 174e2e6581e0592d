// UTF-8 <-> UTF-16: round trips that change nothing, also for bytes that are not UTF-8, and cuts that
// never split a surrogate pair.
#include "win/WideText.h"

#include "CaseNames.h"
#include "RecordTestFiles.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

// Runs tables of texts through the conversion in both directions and compares the exact units and
// bytes. A second table cuts UTF-16 text to a maximum number of units, counted in UTF-16 units and
// not in characters. One test stands apart because its input does not survive a round trip.
struct TextCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class WideText : public testing::TestWithParam<TextCase> {};

TEST_P(WideText, ConvertsBothWaysWithoutLoss) {
    EXPECT_EQ(win::Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(win::Utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// A byte that is not part of valid UTF-8 becomes the lone low surrogate 0xDC00 + byte, so 0xFF
// turns into 0xDCFF and back. Overlong forms and encoded surrogates are treated byte by byte in
// the same way; decoding C0 AF to "/" would lose the original bytes.
INSTANTIATE_TEST_SUITE_P(Texts, WideText,
                         testing::Values(TextCase{"Empty", "", u""}, TextCase{"Ascii", "Rock", u"Rock"},
                                         TextCase{"Latin", "Grüße", u"Grüße"},
                                         TextCase{"OutsideTheBasicPlane", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
                                         TextCase{"BytesThatAreNotUtf8", "a\xFF\xC3", u"a\xDCFF\xDCC3"},
                                         TextCase{"OverlongForm", "\xC0\xAF", u"\xDCC0\xDCAF"},
                                         TextCase{"EncodedSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"}),
                         testsupport::CaseName());

// 0xD800 is outside the range 0xDC80 to 0xDCFF that stands for raw bytes, so it has no byte to
// return to and is written as U+FFFD.
TEST(WideTextFromFiles, AnUnpairedSurrogateFromAFileBecomesTheReplacementCharacter) {
    EXPECT_EQ(win::Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

struct CutCase {
    const char* name;
    std::u16string text;
    std::size_t maxUnits;
    std::u16string expected;
};

class CutUtf16 : public testing::TestWithParam<CutCase> {};

TEST_P(CutUtf16, NeverSplitsASurrogatePair) {
    EXPECT_EQ(win::CutUtf16(GetParam().text, GetParam().maxUnits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutUtf16,
                         testing::Values(CutCase{"Shorter", u"ab", 5, u"ab"},
                                         CutCase{"Plain", u"abcd", 2, u"ab"},
                                         CutCase{"InsideAPair", u"a\U0001F3B5", 2, u"a"},
                                         CutCase{"AfterAPair", u"\U0001F3B5b", 2, u"\U0001F3B5"}),
                         testsupport::CaseName());

} // namespace
