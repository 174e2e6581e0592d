// ID3 tags through CMp3Music: round trips of the six texts in UTF-8, what other readers see, the ID3v1
// forms, tags written by others, and files that cannot be read or written.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "Mp3TestSupport.h"
#include "Mp3Writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <id3/misc_support.h>
#include <id3/tag.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

std::string MakeMp3(const TempFolder& dir) {
    const std::string file = dir.File("tags.mp3");
    EXPECT_TRUE(RecordFile(file, {}, Tone(1000, 0.3, 44100, 2)));
    return file;
}

void WriteTag(const std::string& file, const TTagInfo& tag) {
    CMp3Music music(file.c_str());
    music.MusicAttributes.TagInfo = tag;
    EXPECT_EQ(music.SetSongInfo(), win::TRUE);
}

TTagInfo ReadTag(const std::string& file) {
    CMp3Music music(file.c_str());
    EXPECT_EQ(music.GetSongInfo(), win::TRUE);
    return music.MusicAttributes.TagInfo;
}

void ExpectTag(const TTagInfo& actual, const TTagInfo& expected) {
    EXPECT_EQ(actual.Title, expected.Title);
    EXPECT_EQ(actual.Artist, expected.Artist);
    EXPECT_EQ(actual.Album, expected.Album);
    EXPECT_EQ(actual.Track, expected.Track);
    EXPECT_EQ(actual.Year, expected.Year);
    EXPECT_EQ(actual.Genre, expected.Genre);
}

// The title field of the ID3v1 tag at the end of the file, without its padding.
std::string Id3v1Title(const std::string& file) {
    const std::string bytes = ReadBytes(file);
    if (bytes.size() < 128 || bytes.compare(bytes.size() - 128, 3, "TAG") != 0) {
        return "(no ID3v1 tag)";
    }
    const std::string title = bytes.substr(bytes.size() - 125, 30);
    return title.substr(0, title.find('\0'));
}

struct RoundTripCase {
    const char* name;
    TTagInfo written;
    TTagInfo readBack;
    const char* id3v1Title; // Latin-1 bytes
};

class Id3RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(Id3RoundTrip, ReadsBackAndShowsRightElsewhere) {
    const RoundTripCase& c = GetParam();
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    testsupport::MessageBoxRecorder boxes;
    WriteTag(file, c.written);
    ExpectTag(ReadTag(file), c.readBack);
    EXPECT_TRUE(boxes.Texts().empty());
    // Other readers see the whole texts, as written.
    EXPECT_EQ(Probe(file, "format_tags=title"), c.written.Title);
    EXPECT_EQ(Probe(file, "format_tags=artist"), c.written.Artist);
    EXPECT_EQ(Id3v1Title(file), c.id3v1Title);
    EXPECT_EQ(DecodeMp3(file).messages, "") << "the audio is intact";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Id3RoundTrip,
    testing::Values(
        RoundTripCase{"Ascii",
                      {"Hello", "World", "Album", "7", "2006", "Rock"},
                      {"Hello", "World", "Album", "7", "2006", "Rock"},
                      "Hello"},
        RoundTripCase{"Cyrillic",
                      {"Привет мир", "Исполнитель", "", "1", "", ""},
                      {"Привет мир", "Исполнитель", "", "1", "", ""},
                      "?????? ???"},
        RoundTripCase{"Latin1Accents",
                      {"Café Noël", "Björk", "", "", "", ""},
                      {"Café Noël", "Björk", "", "", "", ""},
                      "Caf\xE9 No\xEBl"},
        RoundTripCase{"BeyondTheBasicPlane",
                      {"東京 🎵", "A", "", "", "", "Ambient Dub ✓"},
                      {"東京 🎵", "A", "", "", "", "Ambient Dub ✓"},
                      "?? ?"},
        RoundTripCase{"GenreNameWithTrailingBlank",
                      {"T", "", "", "", "", "Christian Rock "},
                      {"T", "", "", "", "", "Christian Rock "},
                      "T"},
        RoundTripCase{"TrackModulo256", {"T", "", "", "300", "", ""}, {"T", "", "", "44", "", ""}, "T"},
        RoundTripCase{"TrackBeforeASlash", {"T", "", "", " 7/12", "", ""}, {"T", "", "", "7", "", ""}, "T"},
        RoundTripCase{"TrackNotANumber", {"T", "", "", "abc", "", ""}, {"T", "", "", "", "", ""}, "T"},
        RoundTripCase{"TrackMinusOne", {"T", "", "", "-1", "", ""}, {"T", "", "", "", "", ""}, "T"},
        // Texts longer than their TSongInfo field come back cut on a character boundary.
        RoundTripCase{"LongTextsAreCut",
                      {std::string(200, 'a') + std::string(100, 'e') + "é", "", "", "",
                       "12345678901234567890123", "Genre name well over nineteen"},
                      {std::string(200, 'a') + std::string(55, 'e'), "", "", "", "1234567890123456789",
                       "Genre name well ove"},
                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        RoundTripCase{"CutInsideACharacter",
                      {std::string(254, 'a') + "éa", "", "", "", "", "ГГГГГГГГГГ"},
                      {std::string(254, 'a'), "", "", "", "", "ГГГГГГГГГ"},
                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}),
    testsupport::CaseName());

TEST(Id3Tag, TheTrackFramesGoWhenTheTrackIsEmpty) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    WriteTag(file, {"T", "", "", "9", "", ""});
    ASSERT_EQ(ReadTag(file).Track, "9");
    WriteTag(file, {"T", "", "", "", "", ""});
    EXPECT_EQ(ReadTag(file).Track, "");
}

TEST(Id3Tag, AllTextsEmptyLeavesTheFileAlone) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    WriteTag(file, {"Kept", "", "", "3", "", ""});
    const std::string before = ReadBytes(file);
    testsupport::MessageBoxRecorder boxes;
    WriteTag(file, {});
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(Id3Tag, AnEmptyTextKeepsAFrameStoredAsUtf16) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    WriteTag(file, {"Привет", "Старый", "", "", "", ""});
    WriteTag(file, {"", "New", "", "", "", ""});
    const TTagInfo tag = ReadTag(file);
    EXPECT_EQ(tag.Title, "Привет");
    EXPECT_EQ(tag.Artist, "New");
    EXPECT_EQ(Probe(file, "format_tags=title"), "Привет");
}

// id3lib overruns its buffers inflating a compressed frame, so a tag holding one never reaches it: the
// ID3v1 tag is still read, and a write, which would lose the ID3v2 tag, fails and leaves the file alone.
TEST(Id3Tag, ATagWithACompressedFrameIsReadAsItsId3v1FormAndNotRewritten) {
    TempFolder dir;
    const std::string audio = ReadBytes(MakeMp3(dir));
    // TIT2 "Hidden", deflated: the size it inflates to, then zlib's stream.
    const std::string frame = std::string("TIT2\0\0\0\x13\0\x80\0\0\0\x07", 14) +
                              std::string("\x78\x9C\x63\xF0\xC8\x4C\x49\x49\xCD\x03\x00\x07\xB8\x02\x4D", 15);
    const std::string id3v2 = std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frame.size()) + frame;
    std::string id3v1 = "TAG" + std::string("Kept").append(26, '\0');
    id3v1.append(127 - id3v1.size(), '\0');
    id3v1 += '\x0C'; // "Other"
    const std::string file = dir.File("compressed.mp3");
    const std::string bytes = id3v2 + audio + id3v1;
    recordtest::WriteBytes(file, bytes);
    testsupport::MessageBoxRecorder boxes;
    ExpectTag(ReadTag(file), {"Kept", "", "", "", "", "Other"});
    WriteTag(file, {"New", "", "", "", "", ""});
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Can''t write tag(Mp3Music::SetSongInfo) the ID3v2 tag cannot be read "
                                       "safely - " +
                                       file});
}

// Tags as other programs write them, set up through id3lib itself.
struct ForeignTagCase {
    const char* name;
    void (*fill)(ID3_Tag&);
    ID3_TagType writtenAs;
    TTagInfo readBack;
};

class Id3ForeignTag : public testing::TestWithParam<ForeignTagCase> {};

TEST_P(Id3ForeignTag, ReadsAsTheProgramShowsIt) {
    const ForeignTagCase& c = GetParam();
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    {
        ID3_Tag tag(file.c_str());
        c.fill(tag);
        if (c.writtenAs != ID3TT_NONE) {
            ASSERT_NE(tag.Update(c.writtenAs), 0);
        }
    }
    ExpectTag(ReadTag(file), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, Id3ForeignTag,
    testing::Values(ForeignTagCase{"GenreNumber17",
                                   [](ID3_Tag& id3) { ID3_AddGenre(&id3, 17, true); },
                                   ID3TT_ID3V2,
                                   {"", "", "", "", "", "Rock"}},
                    ForeignTagCase{"GenreNumber141",
                                   [](ID3_Tag& id3) { ID3_AddGenre(&id3, 141, true); },
                                   ID3TT_ID3V2,
                                   {"", "", "", "", "", "Christian Rock "}},
                    ForeignTagCase{"GenreNumber136IsCutToTheField",
                                   [](ID3_Tag& id3) { ID3_AddGenre(&id3, 136, true); },
                                   ID3TT_ID3V2,
                                   {"", "", "", "", "", "Christian Gangsta R"}},
                    ForeignTagCase{"GenreNumber200",
                                   [](ID3_Tag& id3) { ID3_AddGenre(&id3, 200, true); },
                                   ID3TT_ID3V2,
                                   {"", "", "", "", "", "(200)"}},
                    ForeignTagCase{"GenreTextOnly",
                                   [](ID3_Tag& id3) { ID3_AddGenre(&id3, "Lo-Fi Beats", true); },
                                   ID3TT_ID3V2,
                                   {"", "", "", "", "", "Lo-Fi Beats"}},
                    ForeignTagCase{"TrackWithTotal",
                                   [](ID3_Tag& id3) { ID3_AddTrack(&id3, 7, 12, true); },
                                   ID3TT_ID3V2,
                                   {"", "", "", "7/12", "", ""}},
                    ForeignTagCase{"Id3v1OnlyInLatin1",
                                   [](ID3_Tag& id3) {
                                       ID3_AddTitle(&id3, "Caf\xE9", true);
                                       ID3_AddArtist(&id3, "Mot\xF6rhead", true);
                                       ID3_AddYear(&id3, "1999", true);
                                       ID3_AddGenre(&id3, 9, true);
                                   },
                                   ID3TT_ID3V1,
                                   {"Café", "Motörhead", "", "", "1999", "Metal"}},
                    ForeignTagCase{"NoTag", [](ID3_Tag&) {}, ID3TT_NONE, {"", "", "", "", "", ""}}),
    testsupport::CaseName());

struct UnusableFileCase {
    const char* name;
    const char* relativeFile;
    const char* cause;
};

class Id3UnusableFile : public testing::TestWithParam<UnusableFileCase> {};

TEST_P(Id3UnusableFile, IsReportedAndStillTrue) {
    const UnusableFileCase& c = GetParam();
    TempFolder dir;
    std::filesystem::create_directory(dir.File("folder.mp3"));
    const std::string file = dir.File(c.relativeFile);
    testsupport::MessageBoxRecorder boxes;
    CMp3Music reader(file.c_str());
    EXPECT_EQ(reader.GetSongInfo(), win::TRUE);
    ExpectTag(reader.MusicAttributes.TagInfo, {});
    CMp3Music writer(file.c_str());
    writer.MusicAttributes.TagInfo.Title = "Nowhere";
    EXPECT_EQ(writer.SetSongInfo(), win::TRUE);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{
                  std::string("Can''t read tag(Mp3Music::GetSongInfo) ") + c.cause + " - " + file,
                  std::string("Can''t write tag(Mp3Music::SetSongInfo) ") + c.cause + " - " + file}));
    EXPECT_FALSE(std::filesystem::is_regular_file(file));
}

INSTANTIATE_TEST_SUITE_P(Paths, Id3UnusableFile,
                         testing::Values(UnusableFileCase{"Missing", "absent.mp3",
                                                          "No such file or directory"},
                                         UnusableFileCase{"Folder", "folder.mp3", "Is a directory"}),
                         testsupport::CaseName());

} // namespace
} // namespace mp3test
