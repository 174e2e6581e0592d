// The genre table against id3lib's own list of the same numbers.
#include "record/Id3GenreNames.h"

#include <cstring>
#include <gtest/gtest.h>
#include <id3/globals.h>

namespace {

TEST(Id3GenreNames, MatchesTheId3ListWhereItIsSpelledAlike) {
    ASSERT_EQ(Id3GenreNames.size(), std::size_t{ID3_NR_OF_V1_GENRES});
    for (std::size_t n = 0; n < Id3GenreNames.size(); ++n) {
        // Two names keep the spelling of the list the program shows.
        const char* expected = n == 67    ? "Psychadelic"
                               : n == 144 ? "Trash Metal"
                                          : ID3_v1_genre_description[n];
        EXPECT_STREQ(Id3GenreNames[n], expected) << "genre " << n;
    }
}

TEST(Id3GenreNames, TheProgramsNamesFitTheSongInfoGenreField) {
    for (std::size_t n = 0; n < kId3v1GenreCount; ++n) {
        EXPECT_LE(std::strlen(Id3GenreNames[n]), 19u) << "genre " << n;
    }
    EXPECT_STREQ(Id3GenreNames[141], "Christian Rock ");
}

} // namespace
