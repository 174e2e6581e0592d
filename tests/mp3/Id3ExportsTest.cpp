// The tag exports on damaged files, through libRecord.so as the program binds it: the tag editor opens and
// saves them without a hang, the read gives empty texts and the write says why the file stays as it was.
#include "CaseNames.h"
#include "EngineHost.h"
#include "Mp3TestSupport.h"

#include <cstring>
#include <functional>

namespace mp3test {
namespace {

using testsupport::PrintTo;

// Writes bytes that hold no MPEG audio to damaged.mp3, then calls GetSongInfo and SetSongInfo on
// it. Both return 1; the refusal shows only in the recorded message box and in the file's
// unchanged bytes. Each case makes its bytes with a function that gets the test's folder, so a
// case can build its input there with ffmpeg.
struct DamagedCase {
    const char* name;
    std::function<std::string(const TempFolder&)> bytes;
};

class Id3ExportsDamaged : public recordtest::EngineHost, public testing::WithParamInterface<DamagedCase> {};

TEST_P(Id3ExportsDamaged, AnswerWithTheEnginesMessageAndLeaveTheFile) {
    const std::string file = folder_.File("damaged.mp3");
    const std::string bytes = GetParam().bytes(folder_);
    recordtest::WriteBytes(file, bytes);
    TSongInfo song;
    // Filled with 'x' so that the empty strings below can come only from the call: a field it left
    // alone would not start with a NUL.
    std::memset(&song, 'x', sizeof song);
    ASSERT_EQ(GetSongInfo(file.c_str(), &song), 1);
    for (const char* text : {song.Title, song.Artist, song.Album, song.Year, song.Track, song.Genre}) {
        EXPECT_STREQ(text, "");
    }
    std::strcpy(song.Title, "Edited");
    ASSERT_EQ(SetSongInfo(file.c_str(), &song), 1);
    EXPECT_EQ(boxes_.Texts(),
              std::vector<std::string>{
                  "Can''t write tag(Mp3Music::SetSongInfo) the file holds no MPEG audio - " + file});
    EXPECT_EQ(ReadBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Id3ExportsDamaged,
    testing::Values(DamagedCase{"OneByteUtf16Text",
                                [](const TempFolder&) {
                                    // The length 22 is given because the text holds NULs: a
                                    // 10-byte tag header, whose size byte says 12, then a 10-byte
                                    // frame header and 2 bytes of body.
                                    return std::string("ID3\x03\0\0\0\0\0\x0cIPLS\0\0\0\x02\0\0\x02\0", 22);
                                }},
                    DamagedCase{"OneMebibyteOfZeros",
                                [](const TempFolder&) { return std::string(1 << 20, '\0'); }},
                    DamagedCase{"WmaFileRenamed",
                                [](const TempFolder& dir) {
                                    const std::string wma = dir.File("tone.wma");
                                    const CommandResult made = Run(
                                        "ffmpeg -nostdin -v error -f lavfi -i sine=duration=3 -c:a wmav2 " +
                                        Quote(wma));
                                    // EXPECT and not ASSERT, since a failed ASSERT returns void
                                    // and this function returns a string.
                                    EXPECT_EQ(made.status, 0) << made.out;
                                    return ReadBytes(wma);
                                }}),
    testsupport::CaseName());

} // namespace
} // namespace mp3test
