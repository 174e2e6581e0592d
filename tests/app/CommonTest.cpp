// The shared tables and DigitsToInt.
#include "common.h"

#include "CaseNames.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// One row of the DigitsToInt table. An Expected of -1 stands for refused text. It can't be
// mistaken for a converted number, because a minus sign is itself refused ("-5" gives -1).
struct DigitsCase {
    const char* Text;
    std::int32_t Expected;
};

void PrintTo(const DigitsCase& c, std::ostream* out) {
    *out << "Text=" << testsupport::Quoted(c.Text);
}

class DigitsToIntTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsToIntTest, ConvertsPlainDigitStrings) {
    EXPECT_EQ(DigitsToInt(QString::fromLatin1(GetParam().Text)), GetParam().Expected) << GetParam().Text;
}

// Leading zeros are dropped and the text stays decimal, so "0042" gives 42 and not an octal value.
// Signs and blanks on either side are refused. 2147483647 is the largest value that converts.
// "99999999999x" is too large and also ends in a letter, and it must give -1 rather than raise the
// overflow error.
INSTANTIATE_TEST_SUITE_P(Texts, DigitsToIntTest,
                         ::testing::Values(DigitsCase{"", -1}, DigitsCase{"2006", 2006},
                                           DigitsCase{"0042", 42}, DigitsCase{"0", 0}, DigitsCase{"12a", -1},
                                           DigitsCase{"+5", -1}, DigitsCase{"-5", -1}, DigitsCase{" 7", -1},
                                           DigitsCase{"7 ", -1}, DigitsCase{"2147483647", 2147483647},
                                           DigitsCase{"99999999999x", -1}));

// Text made up of digits alone but too large for 32 bits takes a different way out from bad text:
// an EConvertError that quotes the input, where "12a" quietly gives -1. 2147483648 is the first
// value past the limit.
TEST(DigitsToInt, BeyondTheLargestIntegerRaisesTheConversionError) {
    for (const char* text : {"2147483648", "99999999999999999999"}) {
        try {
            DigitsToInt(QString::fromLatin1(text));
            // Reached when no exception came. ADD_FAILURE doesn't leave the loop, so the second
            // text is still tried.
            ADD_FAILURE() << text << " converted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

// The index into the table is the type's code, so reordering the names would change which type a
// stored number selects: 0 is WAV and 1 is MP3. The size is asserted first because the loop
// indexes eight entries.
TEST(FileTypeNames, AreTheEightTypesInCodeOrder) {
    const char* expected[] = {"WAV", "MP3", "WMA", "CDA", "OGG", "APE", "WMV", "ASF"};
    ASSERT_EQ(FileTypeNames.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(FileTypeNames[i], expected[i]) << "type " << i;
    }
}

// Compares addresses, not text: a second table with the same names would fail here.
TEST(GenreNames, AreTheEnginesTableNotACopy) {
    EXPECT_EQ(GenreNames.data(), Id3GenreNames.data());
}

// Spellings such as "Psychadelic" and "Bebob" are expected exactly as they stand, so correcting
// them in the table breaks this test.
TEST(GenreNames, HoldTheListLetterForLetter) {
    ASSERT_EQ(GenreNames.size(), 126u);
    const std::pair<std::size_t, const char*> spot[] = {{0, "Blues"},        {17, "Rock"},
                                                        {29, "Jazz+Funk"},   {40, "AlternRock"},
                                                        {60, "Top 40"},      {67, "Psychadelic"},
                                                        {79, "Hard Rock"},   {80, "Folk"},
                                                        {85, "Bebob"},       {93, "Psychedelic Rock"},
                                                        {100, "Humour"},     {123, "A capella"},
                                                        {124, "Euro-House"}, {125, "Dance Hall"}};
    for (const auto& [index, name] : spot) {
        EXPECT_STREQ(GenreNames[index], name) << "genre " << index;
    }
    std::size_t longest = 0;
    for (std::size_t i = 0; i < GenreNames.size(); ++i) {
        longest = std::max(longest, std::strlen(GenreNames[i]));
        // Comparing with the earlier entries alone meets each pair once and never sets a name
        // against itself.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_STRNE(GenreNames[i], GenreNames[j]) << "genres " << j << " and " << i;
        }
    }
    // 17 characters and the terminating zero take 18 bytes, which leaves two spare in the field.
    EXPECT_EQ(longest, 17u) << "every name fits the 20-byte genre field";
}

} // namespace
