// ID3 tags through CMp3Music: round trips of the six texts in UTF-8, what other readers see, the ID3v1
// forms, and files that cannot be read or written.
#include "CaseNames.h"
#include "Id3TestSupport.h"
#include "MessageBoxRecorder.h"
#include "mp3/Mp3Music.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

// The title field of the ID3v1 tag at the end of the file, without its padding.
std::string Id3v1Title(const std::string& file) {
    // Id3v1Bytes gives either nothing or exactly 128 bytes, so past this check the substr below
    // cannot start beyond the end.
    const std::string tag = Id3v1Bytes(file);
    if (tag.empty()) {
        return "(no ID3v1 tag)";
    }
    // The 30 title bytes follow the three bytes of the "TAG" mark.
    const std::string title = tag.substr(3, 30);
    // A title that fills its field has no zero byte: find then gives npos and all 30 bytes are
    // kept, which is how the 30 letters of LongTextsAreCut come out.
    return title.substr(0, title.find('\0'));
}

// The two tags differ where a text is reduced on its way through the file, so a changed limit or
// conversion shows up in readBack or id3v1Title.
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
    // ReadTag makes a new CMp3Music, so the texts come from the file and not from the object that
    // wrote them.
    ExpectTag(ReadTag(file), c.readBack);
    EXPECT_TRUE(boxes.Texts().empty());
    // Other readers see the whole texts, as written.
    EXPECT_EQ(Probe(file, "format_tags=title"), c.written.Title);
    // Compared with written, not readBack: the cut belongs to reading into TagInfo, while the file
    // keeps the whole text. The title of LongTextsAreCut is 302 bytes in the file and 255 in
    // readBack.
    EXPECT_EQ(Probe(file, "format_tags=artist"), c.written.Artist);
    const std::vector<std::string> frames = MutagenList(file);
    // front() of an empty vector is undefined, so the test has to stop here if mutagen listed
    // nothing.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), "version=2.3") << "a new tag is v2.3";
    EXPECT_NE(std::find(frames.begin(), frames.end(), "TIT2=" + c.written.Title), frames.end());
    EXPECT_EQ(Id3v1Title(file), c.id3v1Title);
    EXPECT_EQ(DecodeMp3(file).messages, "") << "the audio is intact";
}

// Tracks are kept modulo 256, so "300" reads back as 300 - 256 = 44, yet "-1" gives an empty track
// and not 255. Text limits count UTF-8 bytes: after 254 letters the two bytes of "é" would end at
// 256, past the limit of 255, so the whole character goes. Ten "Г" take 20 bytes; the genre's 19
// have room for nine, which is 18 bytes.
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
    // Without proof that the track was stored, the last check would pass even if no track had ever
    // been written.
    ASSERT_EQ(ReadTag(file).Track, "9");
    // The title stays filled in because a tag with six empty texts is not written at all, and then
    // the track would remain.
    WriteTag(file, {"T", "", "", "", "", ""});
    EXPECT_EQ(ReadTag(file).Track, "");
}

TEST(Id3Tag, AllTextsEmptyLeavesTheFileAlone) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    // The file needs a tag beforehand, so that equal bytes rule out both its removal and a
    // rewrite.
    WriteTag(file, {"Kept", "", "", "3", "", ""});
    const std::string before = ReadBytes(file);
    testsupport::MessageBoxRecorder boxes;
    WriteTag(file, {});
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(boxes.Texts().empty());
}

// Title and Artist differ from Track here: an empty text leaves the stored frame as it is, while
// an empty track removes its frames. The Cyrillic title does not fit Latin-1, so keeping it also
// covers the wide encoding.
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

struct UnusableFileCase {
    const char* name;
    const char* relativeFile;
    const char* cause;
};

class Id3UnusableFile : public testing::TestWithParam<UnusableFileCase> {};

TEST_P(Id3UnusableFile, IsReportedAndStillTrue) {
    const UnusableFileCase& c = GetParam();
    TempFolder dir;
    // Made for both cases, though only Folder opens it: a path that exists but is no regular file.
    std::filesystem::create_directory(dir.File("folder.mp3"));
    const std::string file = dir.File(c.relativeFile);
    testsupport::MessageBoxRecorder boxes;
    CMp3Music reader(file.c_str());
    // The result is TRUE even on failure; a caller learns of the error only from the message box
    // and the empty texts.
    EXPECT_EQ(reader.GetSongInfo(), win::TRUE);
    ExpectTag(reader.MusicAttributes.TagInfo, {});
    CMp3Music writer(file.c_str());
    // Some text must be filled in, since an all-empty tag is not written and would report nothing.
    writer.MusicAttributes.TagInfo.Title = "Nowhere";
    EXPECT_EQ(writer.SetSongInfo(), win::TRUE);
    // The whole list is compared, so each operation must give exactly one box, the read before the
    // write.
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{
                  std::string("Can''t read tag(Mp3Music::GetSongInfo) ") + c.cause + " - " + file,
                  std::string("Can''t write tag(Mp3Music::SetSongInfo) ") + c.cause + " - " + file}));
    // A failed write must not leave a new file behind at the missing path.
    EXPECT_FALSE(std::filesystem::is_regular_file(file));
}

INSTANTIATE_TEST_SUITE_P(Paths, Id3UnusableFile,
                         testing::Values(UnusableFileCase{"Missing", "absent.mp3",
                                                          "No such file or directory"},
                                         UnusableFileCase{"Folder", "folder.mp3", "Is a directory"}),
                         testsupport::CaseName());

} // namespace
} // namespace mp3test
