// Files named .mp3 that hold no MPEG audio, damaged tags and a disk that fills: the tag read answers, a write
// says why it cannot be made and leaves the file as it was.
#include "CaseNames.h"
#include "Id3TestSupport.h"
#include "MessageBoxRecorder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

// An ID3v2.3 tag with one IPLS frame whose UTF-16 text is one byte long.
const std::string kOneByteUtf16Tag("ID3\x03\0\0\0\0\0\x0c"
                                   "IPLS\0\0\0\x02\0\0\x02\0",
                                   22);

std::string WmaFile(const TempFolder& dir) {
    const std::string wma = dir.File("tone.wma");
    const CommandResult made =
        Run("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=2 -c:a wmav2 " + Quote(wma));
    EXPECT_EQ(made.status, 0) << made.out;
    return ReadBytes(wma);
}

struct NoAudioCase {
    const char* name;
    std::function<std::string(const TempFolder&)> bytes;
};

class Id3NoAudio : public testing::TestWithParam<NoAudioCase> {};

TEST_P(Id3NoAudio, ReadsNothingAndWritesNothing) {
    TempFolder dir;
    const std::string file = dir.File("not-audio.mp3");
    const std::string bytes = GetParam().bytes(dir);
    recordtest::WriteBytes(file, bytes);
    testsupport::MessageBoxRecorder boxes;
    ExpectTag(ReadTag(file), {});
    WriteTag(file, {"Title", "", "", "1", "", ""});
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Can''t write tag(Mp3Music::SetSongInfo) the file holds no "
                                       "MPEG audio - " +
                                       file});
    EXPECT_EQ(ReadBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Id3NoAudio,
    testing::Values(NoAudioCase{"OneByteUtf16Tag", [](const TempFolder&) { return kOneByteUtf16Tag; }},
                    NoAudioCase{"OneMebibyteOfZeros",
                                [](const TempFolder&) { return std::string(1 << 20, '\0'); }},
                    NoAudioCase{"Text", [](const TempFolder&) { return std::string("Not music at all.\n"); }},
                    NoAudioCase{"Empty", [](const TempFolder&) { return std::string(); }},
                    NoAudioCase{"WmaFile", WmaFile}),
    testsupport::CaseName());

TEST(Id3DamagedTag, TheOneByteTextBeforeAudioIsKeptThroughAWrite) {
    TempFolder dir;
    const std::string file = dir.File("ipls.mp3");
    recordtest::WriteBytes(file, kOneByteUtf16Tag + ReadBytes(MakeMp3(dir)));
    WriteTag(file, {"Title", "", "", "", "", ""});
    EXPECT_EQ(ReadTag(file).Title, "Title");
    EXPECT_NE(ReadBytes(file).find(std::string("IPLS\0\0\0\x02\0\0\x02\0", 12)), std::string::npos);
}

// A frame that cannot be read hides every frame behind it from TagLib; writing would lose them all.
TEST(Id3DamagedTag, ATagWithAnUnreadableFrameIsReadUpToItAndNotRewritten) {
    TempFolder dir;
    const std::string frames = std::string("TIT2\0\0\0\x04\0\0\0Old", 14) +
                               std::string("T@T2\0\0\0\x02\0\0\0x", 12) +
                               std::string("TALB\0\0\0\x04\0\0\0Alb", 14);
    const std::string tag = std::string("ID3\x03\0\0\0\0\0", 9) + static_cast<char>(frames.size()) + frames;
    const std::string file = dir.File("damaged.mp3");
    recordtest::WriteBytes(file, tag + ReadBytes(MakeMp3(dir)));
    const std::string bytes = ReadBytes(file);
    testsupport::MessageBoxRecorder boxes;
    EXPECT_EQ(ReadTag(file).Title, "Old");
    WriteTag(file, {"New", "", "", "", "", ""});
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Can''t write tag(Mp3Music::SetSongInfo) the ID3v2 tag is damaged - " +
                                       file});
}

// A tag that outgrows its room is written through a copy; a disk that fills on the way leaves the file alone.
TEST(Id3FullDisk, AFailedWriteLeavesTheFileAndNoCopyBehind) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    const std::string bytes = ReadBytes(file);
    testsupport::MessageBoxRecorder boxes;
    {
        FileSizeLimit limit(bytes.size() / 2);
        WriteTag(file, {"Title", "", "", "", "", ""});
    }
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Can''t write tag(Mp3Music::SetSongInfo) File too large - " + file});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);
    WriteTag(file, {"Title", "", "", "", "", ""});
    EXPECT_EQ(ReadTag(file).Title, "Title") << "with room again, the write goes through";
}

TEST(Id3Links, ATagThatOutgrowsItsRoomIsWrittenIntoTheLinkedFile) {
    TempFolder dir;
    const std::string target = MakeMp3(dir, "target.mp3");
    const std::string link = dir.File("link.mp3");
    std::filesystem::create_symlink(target, link);
    WriteTag(link, {std::string(200, 'L'), "", "", "", "", ""});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadTag(target).Title, std::string(200, 'L'));
}

} // namespace
} // namespace mp3test
