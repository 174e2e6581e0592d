// The genre table against TagLib's own list of the same numbers.
#include "record/Id3GenreNames.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <taglib/id3v1genres.h>

namespace {

TEST(Id3GenreNames, MatchesTheId3ListWhereItIsSpelledAlike) {
    // Names whose spelling the program's list keeps where TagLib's list has mended or replaced it.
    const std::map<std::size_t, const char*> kOwnSpelling{
        {29, "Jazz+Funk"}, {40, "AlternRock"}, {67, "Psychadelic"},      {81, "Folk-Rock"},
        {85, "Bebob"},     {90, "Avantgarde"}, {123, "A capella"},       {125, "Dance Hall"},
        {129, "Hardcore"}, {133, "Negerpunk"}, {141, "Christian Rock "}, {144, "Trash Metal"},
        {146, "JPop"}};
    for (std::size_t n = 0; n < Id3GenreNames.size(); ++n) {
        const auto own = kOwnSpelling.find(n);
        const std::string expected =
            own != kOwnSpelling.end() ? own->second : TagLib::ID3v1::genre(static_cast<int>(n)).to8Bit(true);
        EXPECT_EQ(Id3GenreNames[n], expected) << "genre " << n;
    }
}

TEST(Id3GenreNames, TheProgramsNamesFitTheSongInfoGenreField) {
    for (std::size_t n = 0; n < kId3v1GenreCount; ++n) {
        EXPECT_LE(std::strlen(Id3GenreNames[n]), 19u) << "genre " << n;
    }
    EXPECT_STREQ(Id3GenreNames[141], "Christian Rock ");
}

} // namespace
