// CWmaMusic's tag: the six texts to the header's attributes and back, the fallbacks, numbers and genres,
// files tagged by other programs, and our tags as other programs read them.
#include "CaseNames.h"
#include "RecordTestFiles.h"
#include "WmTestSupport.h"
#include "WmaFileFixture.h"
#include "wma/WmaMusic.h"

#include <gtest/gtest.h>

using namespace win;
using namespace wmatest;

namespace {

using testsupport::PrintTo;

class WmaTagsTest : public WmaFileFixture {
protected:
    // One second is enough, as these tests look at the header's texts and not at the sound.
    WmaTagsTest() : WmaFileFixture(1.0) {}
    TTagInfo Read() {
        // A new object for each call, so the texts come from the file and not from what an earlier
        // Write left in memory.
        CWmaMusic music(file_.c_str());
        EXPECT_EQ(music.GetSongInfo(), TRUE);
        return music.MusicAttributes.TagInfo;
    }
    void Write(const TTagInfo& tags) {
        CWmaMusic music(file_.c_str());
        // Replaces all six texts at once: a field left empty in tags is written as empty and does
        // not keep the file's value.
        music.MusicAttributes.TagInfo = tags;
        EXPECT_EQ(music.SetSongInfo(), TRUE);
    }
};

// The title has letters of two UTF-8 bytes and a character that needs a surrogate pair in UTF-16,
// so both conversions are exercised. The track's leading zero shows that it is stored as a number.
const TTagInfo Full{"Grüße 🎵", "Artist", "Album", "07", "2024", "Rock"};

TEST_F(WmaTagsTest, WritesEveryAttributeOfTheMappingAndReadsTheTextsBack) {
    Write(Full);
    const TTagInfo read = Read();
    EXPECT_EQ(read.Title, Full.Title);
    EXPECT_EQ(read.Artist, Full.Artist);
    EXPECT_EQ(read.Album, Full.Album);
    EXPECT_EQ(read.Track, "7"); // written as the number 7
    EXPECT_EQ(read.Year, Full.Year);
    EXPECT_EQ(read.Genre, Full.Genre);
    struct Expected {
        std::u16string name;
        WMT_ATTR_DATATYPE type;
        std::vector<std::uint8_t> value;
    };
    const Expected expected[] = {
        {u"Title", WMT_TYPE_STRING, WideString(u"Grüße \U0001F3B5", 2)},
        {u"WM/Title", WMT_TYPE_STRING, WideString(u"Grüße \U0001F3B5", 2)},
        {u"Author", WMT_TYPE_STRING, WideString(u"Artist", 2)},
        {u"WM/AlbumArtist", WMT_TYPE_STRING, WideString(u"Artist", 2)},
        {u"WM/AlbumTitle", WMT_TYPE_STRING, WideString(u"Album", 2)},
        {u"WM/TrackNumber", WMT_TYPE_DWORD, Dword(7)},
        {u"WM/Year", WMT_TYPE_STRING, WideString(u"2024", 2)},
        {u"WM/Genre", WMT_TYPE_STRING, WideString(u"Rock", 2)}, // 12 bytes
        {u"WM/GenreID", WMT_TYPE_DWORD, Dword(17)},
    };
    for (const auto& e : expected) {
        const auto attribute = GetAttribute(file_, e.name);
        // Stops here if the attribute is missing, since the lines below dereference it. Copying
        // the name char by char works because the names are plain ASCII.
        ASSERT_TRUE(attribute) << std::string(e.name.begin(), e.name.end());
        EXPECT_EQ(attribute->type, e.type) << std::string(e.name.begin(), e.name.end());
        EXPECT_EQ(attribute->value, e.value) << std::string(e.name.begin(), e.name.end());
    }
    // "Rock" takes 4 * 2 = 8 bytes in UTF-16. The other 4 are the two terminating characters that
    // the 2 passed to WideString stands for.
    EXPECT_EQ(GetAttribute(file_, u"WM/Genre")->value.size(), 12u);
    EXPECT_TRUE(boxes_.Texts().empty());
}

struct WriteCase {
    const char* name;
    TTagInfo tags;
    std::optional<std::uint32_t> track; // none: no track attribute
    // None: no genre number may be in the file. This differs from 0, which is the number of the
    // table's first genre.
    std::optional<std::uint32_t> genreId;
};

class WrittenNumbers : public WmaTagsTest, public testing::WithParamInterface<WriteCase> {};

// The file had track 9 before: a track that a 32-bit number cannot hold removes it.
TEST_P(WrittenNumbers, TrackAndGenreNumber) {
    ASSERT_TRUE(SetAttributes(file_, {{u"WM/TrackNumber", WMT_TYPE_DWORD, Dword(9)}}));
    Write(GetParam().tags);
    const auto track = GetAttribute(file_, u"WM/TrackNumber");
    // Must be an ASSERT: once both sides agree, a track found in the file means that the case has
    // one too, and the dereference below is valid.
    ASSERT_EQ(track.has_value(), GetParam().track.has_value());
    if (track) {
        EXPECT_EQ(track->value, Dword(*GetParam().track));
    }
    const auto genreId = GetAttribute(file_, u"WM/GenreID");
    ASSERT_EQ(genreId.has_value(), GetParam().genreId.has_value());
    if (genreId) {
        EXPECT_EQ(genreId->value, Dword(*GetParam().genreId));
    }
    // Every text of the mapping is written, the empty ones as empty strings.
    EXPECT_EQ(GetAttribute(file_, u"WM/AlbumTitle")->value, WideString(u"", 2));
}

// The track is read as a leading number: blanks and a plus sign are skipped and the first other
// character ends it, so "  +3/9" gives 3. Text without leading digits, the empty one included, is
// written as 0. 4294967295 is the largest value that 32 bits hold; one more, or a negative number,
// leaves no attribute at all. A genre gets a number only if it matches a name in the table
// exactly, case included, and its position is that number: "Blues" 0, "Dance Hall" 125.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenNumbers,
    testing::Values(
        WriteCase{"TrackWithLeadingZero", {"", "", "", "07", "", ""}, 7, std::nullopt},
        WriteCase{"TrackWithoutDigits", {"", "", "", "a7", "", ""}, 0, std::nullopt},
        WriteCase{"TrackBlanksSignAndTail", {"", "", "", "  +3/9", "", ""}, 3u, std::nullopt},
        WriteCase{"LargestTrack", {"", "", "", "4294967295", "", ""}, 4294967295u, std::nullopt},
        WriteCase{"TrackPast32Bits", {"", "", "", "4294967296", "", ""}, std::nullopt, std::nullopt},
        WriteCase{"TrackOf19Digits", {"", "", "", "1234567890123456789", "", ""}, std::nullopt, std::nullopt},
        // The tag editor's empty track.
        WriteCase{"NegativeTrack", {"", "", "", "-1", "", ""}, std::nullopt, std::nullopt},
        WriteCase{"OnlyYearSet", {"", "", "", "", "1999", ""}, 0, std::nullopt},
        WriteCase{"GenreInTheTable", {"", "", "", "", "", "Blues"}, 0, 0u},
        WriteCase{"GenreInOtherCase", {"", "", "", "", "", "rock"}, 0, std::nullopt},
        WriteCase{"GenrePastTheFirst126", {"", "", "", "", "", "Christian Rock "}, 0, std::nullopt},
        WriteCase{"LastGenreOfTheTable", {"", "", "", "", "", "Dance Hall"}, 0, 125u}),
    testsupport::CaseName());

struct ReadCase {
    const char* name;
    std::vector<Attribute> attributes;
    // In the order title, artist, album, track, year, genre. Text that the reader ignores is
    // expected as an empty string.
    TTagInfo expected;
};

class ReadFallbacks : public WmaTagsTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFallbacks, ReadsTheMappingAndItsFallbacks) {
    // The attributes go into the file directly and not through SetSongInfo, so types and sizes
    // that it would not write can be tried as well.
    ASSERT_TRUE(SetAttributes(file_, GetParam().attributes));
    const TTagInfo read = Read();
    const TTagInfo& e = GetParam().expected;
    EXPECT_EQ(read.Title, e.Title);
    EXPECT_EQ(read.Artist, e.Artist);
    EXPECT_EQ(read.Album, e.Album);
    EXPECT_EQ(read.Track, e.Track);
    EXPECT_EQ(read.Year, e.Year);
    EXPECT_EQ(read.Genre, e.Genre);
}

// A fallback is used when the first attribute is missing, not when it is empty: an empty "Title"
// hides "WM/Title", and an empty "WM/Genre" hides the number. Genre numbers run from 0 to 125, so
// 17 gives "Rock" and 126 gives nothing, as does a DWORD of two bytes. Numbers in text fields are
// turned into decimal text, a QWORD as signed and a WORD as unsigned: all bits set in a WORD give
// "65535", while the QWORD below gives "-2".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFallbacks,
    testing::Values(
        ReadCase{"WmTitleWithoutTitle",
                 {{u"WM/Title", WMT_TYPE_STRING, WideString(u"T")}},
                 {"T", "", "", "", "", ""}},
        ReadCase{
            "EmptyTitleHidesWmTitle",
            {{u"Title", WMT_TYPE_STRING, WideString(u"")}, {u"WM/Title", WMT_TYPE_STRING, WideString(u"T")}},
            {"", "", "", "", "", ""}},
        ReadCase{"AlbumArtistWithoutAuthor",
                 {{u"WM/AlbumArtist", WMT_TYPE_STRING, WideString(u"A")}},
                 {"", "A", "", "", "", ""}},
        ReadCase{"GenreIdWithoutGenre",
                 {{u"WM/GenreID", WMT_TYPE_DWORD, Dword(17)}},
                 {"", "", "", "", "", "Rock"}},
        ReadCase{
            "GenreIdPastTheTable", {{u"WM/GenreID", WMT_TYPE_DWORD, Dword(126)}}, {"", "", "", "", "", ""}},
        ReadCase{"GenreIdOfTwoBytes", {{u"WM/GenreID", WMT_TYPE_DWORD, {17, 0}}}, {"", "", "", "", "", ""}},
        ReadCase{"EmptyGenreHidesGenreId",
                 {{u"WM/Genre", WMT_TYPE_STRING, {}}, {u"WM/GenreID", WMT_TYPE_DWORD, Dword(17)}},
                 {"", "", "", "", "", ""}},
        ReadCase{
            "GenreBeforeGenreId",
            {{u"WM/Genre", WMT_TYPE_STRING, WideString(u"Jazz")}, {u"WM/GenreID", WMT_TYPE_DWORD, Dword(17)}},
            {"", "", "", "", "", "Jazz"}},
        ReadCase{"TrackAsNumber", {{u"WM/TrackNumber", WMT_TYPE_DWORD, Dword(5)}}, {"", "", "", "5", "", ""}},
        ReadCase{"TrackAsString",
                 {{u"WM/TrackNumber", WMT_TYPE_STRING, WideString(u"5/12")}},
                 {"", "", "", "5/12", "", ""}},
        ReadCase{"YearAsQword",
                 {{u"WM/Year", WMT_TYPE_QWORD, Qword(std::uint64_t(-2))}},
                 {"", "", "", "", "-2", ""}},
        ReadCase{"YearAsWord", {{u"WM/Year", WMT_TYPE_WORD, {0xFF, 0xFF}}}, {"", "", "", "", "65535", ""}},
        ReadCase{
            "AlbumAsBinaryIgnored", {{u"WM/AlbumTitle", WMT_TYPE_BINARY, {1, 2}}}, {"", "", "", "", "", ""}}),
    testsupport::CaseName());

TEST_F(WmaTagsTest, AllSixTextsEmptyTouchesNothing) {
    const std::string before = recordtest::ReadBytes(file_);
    // SetSongInfo still returns TRUE, which Write checks. A single text that is not empty is
    // enough to have the whole mapping written, as the case OnlyYearSet shows.
    Write(TTagInfo{});
    EXPECT_TRUE(recordtest::SameBytes(recordtest::ReadBytes(file_), before));
}

TEST_F(WmaTagsTest, ReadsTheTagsOfAFileWrittenByFfmpeg) {
    const std::string file = folder_.File("ffmpeg.wma");
    // The plain keys are translated by ffmpeg into the header's attribute names. The year is
    // passed under the attribute's own name, so that it is stored where GetSongInfo looks for it.
    wmtest::CommandOutput(
        "ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a wmav2 -metadata title=Song "
        "-metadata artist=Band -metadata album=Record -metadata WM/Year=2001 -metadata track=3 "
        "-metadata genre=Pop '" +
        file + "'");
    CWmaMusic music(file.c_str());
    ASSERT_EQ(music.GetSongInfo(), TRUE);
    const TTagInfo& tags = music.MusicAttributes.TagInfo;
    EXPECT_EQ(tags.Title, "Song");
    EXPECT_EQ(tags.Artist, "Band");
    EXPECT_EQ(tags.Album, "Record");
    EXPECT_EQ(tags.Year, "2001");
    EXPECT_EQ(tags.Track, "3");
    EXPECT_EQ(tags.Genre, "Pop");
}

// An artist edit reaches every place a reader looks: the file has "Author" in both description objects.
TEST_F(WmaTagsTest, AnEditOfAFileWrittenByFfmpegReadsBackHereAndInFfprobe) {
    const std::string file = folder_.File("ffmpeg.wma");
    // The old artist is also given as album_artist, so an edit that changed only one of the two
    // would leave "Band" behind in the other.
    wmtest::CommandOutput("ffmpeg -v error -y -f lavfi -i sine=duration=1 -c:a wmav2 -metadata title=Song "
                          "-metadata artist=Band -metadata album_artist=Band '" +
                          file + "'");
    CWmaMusic writer(file.c_str());
    // The tags are set without reading the file first. The four empty texts are part of the edit.
    writer.MusicAttributes.TagInfo = TTagInfo{"New Song", "New Band", "", "", "", ""};
    ASSERT_EQ(writer.SetSongInfo(), TRUE);
    CWmaMusic reader(file.c_str());
    ASSERT_EQ(reader.GetSongInfo(), TRUE);
    EXPECT_EQ(reader.MusicAttributes.TagInfo.Title, "New Song");
    EXPECT_EQ(reader.MusicAttributes.TagInfo.Artist, "New Band");
    const std::string probe =
        wmtest::CommandOutput("ffprobe -v error -show_entries format_tags -of default=nw=1 '" + file + "'");
    for (const char* expected : {"TAG:title=New Song", "TAG:artist=New Band", "TAG:album_artist=New Band"}) {
        EXPECT_NE(probe.find(expected), std::string::npos) << expected << " in\n" << probe;
    }
    // Old values are searched for with the equals sign in front, because "New Band" contains
    // "Band" too: "=New Band" does not match "=Band".
    EXPECT_EQ(probe.find("=Band"), std::string::npos) << probe;
    EXPECT_EQ(probe.find("=Song"), std::string::npos) << probe;
    EXPECT_TRUE(boxes_.Texts().empty());
}

struct InvalidTextCase {
    const char* name;
    std::string text;
    // What the header must hold, in UTF-16 and without the terminators, which the test adds.
    std::u16string stored;
    // The stored text turned back into UTF-8. It differs from text, because the original bytes are
    // lost in the replacement.
    std::string readBack;
};

// text followed by U+FFFD in UTF-8.
std::string Replaced(const std::string& text) {
    return text + "\xEF\xBF\xBD";
}

class InvalidText : public WmaTagsTest, public testing::WithParamInterface<InvalidTextCase> {};

// Bytes that are not UTF-8 are stored as U+FFFD, which strict readers take; lone surrogates they refuse.
TEST_P(InvalidText, IsStoredAsReplacementCharactersThatOtherReadersTake) {
    const InvalidTextCase& c = GetParam();
    // The bad text goes in as title and as artist, so both are checked in the header. The album is
    // valid and serves as the mark that the other reader got past them.
    Write(TTagInfo{c.text, c.text, "Album", "", "", ""});
    EXPECT_EQ(GetAttribute(file_, u"Title")->value, WideString(c.stored, 2));
    EXPECT_EQ(GetAttribute(file_, u"WM/AlbumArtist")->value, WideString(c.stored, 2));
    EXPECT_EQ(Read().Title, c.readBack);
    // The 2>&1 puts Python's error output into the captured text. Without it an exception would go
    // unseen by the search for "Error". The separator makes "|Album" appear only if both tags
    // could be read and printed.
    const std::string mutagen = wmtest::CommandOutput(
        "/usr/bin/python3 -c 'import sys, mutagen.asf; t = mutagen.asf.ASF(sys.argv[1]).tags; "
        "print(t[\"Title\"][0], t[\"WM/AlbumTitle\"][0], sep=\"|\")' '" +
        file_ + "' 2>&1");
    EXPECT_NE(mutagen.find("|Album"), std::string::npos) << mutagen;
    EXPECT_EQ(mutagen.find("Error"), std::string::npos) << mutagen;
}

// Each bad sequence becomes one U+FFFD and the valid characters around it stay, as the "-" between
// two of them shows. \xC3 is the first of two bytes, so a text cut right after it ends in one
// replacement character.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidText,
    testing::Values(InvalidTextCase{"Latin1Byte", "Caf\xE9", u"Caf\uFFFD", Replaced("Caf")},
                    InvalidTextCase{"LastCharacterCutInHalf", "Caf\xC3", u"Caf\uFFFD", Replaced("Caf")},
                    InvalidTextCase{"TwoBadSequences", "Caf\xFF-\xE9", u"Caf\uFFFD-\uFFFD",
                                    Replaced("Caf") + Replaced("-")}),
    testsupport::CaseName());

TEST_F(WmaTagsTest, OurTagsReadBackInFfprobeAndExiftool) {
    Write(Full);
    const std::string probe =
        wmtest::CommandOutput("ffprobe -v error -show_entries format_tags -of default=nw=1 '" + file_ + "'");
    // The names on the left are those that ffprobe gives the attributes. WM/Year has no short name
    // there and appears as it is stored. The track is 7 because the zero of "07" is gone.
    for (const char* expected : {"TAG:title=Grüße 🎵", "TAG:artist=Artist", "TAG:album=Album",
                                 "TAG:genre=Rock", "TAG:track=7", "TAG:WM/Year=2024"}) {
        EXPECT_NE(probe.find(expected), std::string::npos) << expected << " in\n" << probe;
    }
    // With -s exiftool prints the tags' names instead of descriptions, so "AlbumTitle" is found as
    // one word.
    const std::string exif = wmtest::CommandOutput(
        "exiftool -s -Title -Author -AlbumTitle -Year -Genre -TrackNumber '" + file_ + "'");
    // exiftool prints characters outside the basic plane as surrogate pairs: the title's start is compared.
    for (const char* expected : {"Title                           : Grüße ", "Author", "Artist", "AlbumTitle",
                                 "Album", "2024", "Rock", "TrackNumber"}) {
        EXPECT_NE(exif.find(expected), std::string::npos) << expected << " in\n" << exif;
    }
}

TEST_F(WmaTagsTest, AFileTheEditorCannotOpenIsReported) {
    const std::string file = folder_.File("text.wma");
    recordtest::WriteBytes(file, "plain text");
    CWmaMusic reader(file.c_str());
    EXPECT_EQ(reader.GetSongInfo(), FALSE);
    CWmaMusic writer(file.c_str());
    // One text has to be filled in: with all six empty there is nothing to write and the failure
    // would not be provoked.
    writer.MusicAttributes.TagInfo.Title = "x";
    EXPECT_EQ(writer.SetSongInfo(), FALSE);
    const std::string expected = "Failed to Open file with Editor. - " + file;
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{expected, expected}));
    // A write that fails must leave the file's bytes as they were.
    EXPECT_EQ(recordtest::ReadBytes(file), "plain text");
}

} // namespace
