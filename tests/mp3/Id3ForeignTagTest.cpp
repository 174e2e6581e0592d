// Tags as other programs write them: made by mutagen, by lame and byte by byte, read through CMp3Music; and
// what a write keeps of them, checked by mutagen and ffprobe.
#include "CaseNames.h"
#include "Id3TestSupport.h"
#include "MessageBoxRecorder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

// Builds ID3 tags byte by byte or through mutagen and lame, puts them on a freshly made recording
// and checks how the engine reads them and what its writes leave behind. Frame, Tag and Id3v1
// assemble the raw bytes, and Around or ByMutagen wraps the work into a function that changes the
// file in place. Id3ForeignTag runs each such case twice, once read only and once through a write
// of a new artist. The later suites look at the result with mutagen, ffprobe and the raw ID3v1
// bytes, so that an error shared by the engine's reader and writer still shows.
std::string SyncSafe(std::size_t size) {
    // Seven bits go into each byte, so that the top bit stays clear: 300 = 2 * 128 + 44 becomes 00
    // 00 02 2C. Four bytes hold 28 bits, and larger sizes lose their top bits.
    return {static_cast<char>(size >> 21 & 0x7F), static_cast<char>(size >> 14 & 0x7F),
            static_cast<char>(size >> 7 & 0x7F), static_cast<char>(size & 0x7F)};
}

// Most significant byte first, with higher bits dropped when the value needs more bytes: 500 in 4
// bytes is 00 00 01 F4.
std::string BigEndian(std::size_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
    return out;
}

// A frame of the given version: v2.2 has 3-letter names and 3-byte sizes, v2.4 sync-safe sizes.
std::string Frame(int major, const std::string& id, const std::string& body,
                  const std::string& flags = {0, 0}) {
    // A v2.2 frame header has no flag bytes, so flags goes unused here.
    if (major == 2) {
        return id + BigEndian(body.size(), 3) + body;
    }
    // Below 128 both size forms give the same bytes, so only a longer body would show a mix-up of
    // versions 3 and 4.
    return id + (major == 3 ? BigEndian(body.size(), 4) : SyncSafe(body.size())) + flags + body;
}

// Puts a 0x00 after every 0xFF that a false sync or a 0x00 follows.
std::string Unsynchronised(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // The end of the input counts as a 0x00, so a last 0xFF gets its 0x00 too. Inside the
        // input, FF FE becomes FF 00 FE.
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0x00;
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (next >= 0xE0 || next == 0x00)) {
            out += '\0';
        }
    }
    return out;
}

// The size leaves out the 10-byte header and counts content as passed, so unsynchronise first and
// wrap afterwards.
std::string Tag(int major, char flags, const std::string& content) {
    return std::string("ID3") + static_cast<char>(major) + '\0' + flags + SyncSafe(content.size()) + content;
}

// An ID3v1.1 tag: texts padded with NULs, the track in the comment's last byte.
std::string Id3v1(const std::string& title, const std::string& artist, const std::string& year, int track,
                  int genre) {
    // The text must not be longer than the field: size - text.size() is unsigned and would wrap.
    const auto field = [](std::string text, std::size_t size) {
        return text.append(size - text.size(), '\0');
    };
    // Adds up to 128 bytes: 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1. The 0 before the track is what
    // marks v1.1, and the cases use genre 255 for none.
    return "TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field(year, 4) + field("", 28) +
           '\0' + static_cast<char>(track) + static_cast<char>(genre);
}

// Encoding byte 1 means UTF-16 with a byte order mark, here FF FE for little-endian. Lengths are
// given because a NUL would end the literal early.
const std::string kUtf16LeHello = std::string("\x01\xFF\xFE", 3) + std::string("H\0i\0", 4);

struct ForeignTagCase {
    const char* name;
    std::function<void(const std::string& file)> tag; // puts the tag on an untagged recording
    // The cases fill it in the order title, artist, album, track, year, genre.
    TTagInfo readBack;
    bool damaged = false; // a write must refuse it
};

// Puts the bytes before the file's audio, and the tail after it.
std::function<void(const std::string&)> Around(const std::string& head, const std::string& tail = {}) {
    // Captures by value, since the returned function outlives the arguments. The old bytes are
    // read before WriteBytes replaces the file.
    return [head, tail](const std::string& file) {
        recordtest::WriteBytes(file, head + ReadBytes(file) + tail);
    };
}

std::function<void(const std::string&)> ByMutagen(int version, std::vector<std::string> frames) {
    return [version, frames](const std::string& file) { MutagenMake(file, version, frames); };
}

class Id3ForeignTag : public testing::TestWithParam<ForeignTagCase> {};

TEST_P(Id3ForeignTag, ReadsAsTheProgramShowsIt) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    GetParam().tag(file);
    testsupport::MessageBoxRecorder boxes;
    // Holds for damaged tags as well: a read gives what it can and shows no message.
    ExpectTag(ReadTag(file), GetParam().readBack);
    EXPECT_TRUE(boxes.Texts().empty());
}

// The tag editor sends every text back: the track as shown, or empty when there was none.
TEST_P(Id3ForeignTag, AWriteKeepsWhatItDoesNotChange) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    GetParam().tag(file);
    const std::string before = ReadBytes(file);
    testsupport::MessageBoxRecorder boxes;
    WriteTag(file, {"", "Zed", "", "", "", ""});
    if (GetParam().damaged) {
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{
                      "Can''t write tag(Mp3Music::SetSongInfo) the ID3v2 tag is damaged - " + file});
        EXPECT_EQ(ReadBytes(file), before);
        return;
    }
    EXPECT_TRUE(boxes.Texts().empty());
    TTagInfo expected = GetParam().readBack;
    expected.Artist = "Zed";
    // Of the empty texts sent, only the track clears its field; title, album, year and genre keep
    // what the tag had. In TrackWithTotal, 7/12 is gone afterwards.
    expected.Track = "";
    ExpectTag(ReadTag(file), expected);
    EXPECT_EQ(DecodeMp3(file).messages, "") << "the audio is intact";
}

// Texts come back as the engine's fields can hold them: 300 letters of title are cut to 255, 30 of
// year to 19, and genre 136 to the 19 characters of "Christian Gangsta R". A genre number is
// turned into its name in both the (17) and the 17 form, while 170 has no name here and comes back
// as written.
INSTANTIATE_TEST_SUITE_P(
    Mutagen, Id3ForeignTag,
    testing::Values(
        ForeignTagCase{"GenreNumber17", ByMutagen(3, {"TCON=(17)"}), {"", "", "", "", "", "Rock"}},
        ForeignTagCase{"GenreNumber17V24", ByMutagen(4, {"TCON=17"}), {"", "", "", "", "", "Rock"}},
        ForeignTagCase{"GenreGoa", ByMutagen(3, {"TCON=(126)"}), {"", "", "", "", "", "Goa"}},
        ForeignTagCase{
            "GenreNumber141", ByMutagen(3, {"TCON=(141)"}), {"", "", "", "", "", "Christian Rock "}},
        ForeignTagCase{
            "GenreNumber136IsCut", ByMutagen(3, {"TCON=(136)"}), {"", "", "", "", "", "Christian Gangsta R"}},
        ForeignTagCase{"GenreNumber170", ByMutagen(3, {"TCON=(170)"}), {"", "", "", "", "", "(170)"}},
        ForeignTagCase{"GenreName", ByMutagen(3, {"TCON=Rock"}), {"", "", "", "", "", "Rock"}},
        ForeignTagCase{
            "GenreOutsideTheTable", ByMutagen(4, {"TCON=Lo-Fi Beats"}), {"", "", "", "", "", "Lo-Fi Beats"}},
        ForeignTagCase{"TrackWithTotal", ByMutagen(3, {"TRCK=7/12"}), {"", "", "", "7/12", "", ""}},
        ForeignTagCase{"NoTrack", ByMutagen(3, {"TIT2=T"}), {"T", "", "", "", "", ""}},
        ForeignTagCase{"YearV23", ByMutagen(3, {"TYER=1999"}), {"", "", "", "", "1999", ""}},
        ForeignTagCase{"YearV24", ByMutagen(4, {"TDRC=2006-05-04"}), {"", "", "", "", "2006-05-04", ""}},
        ForeignTagCase{"AccentsAndCjkV23",
                       ByMutagen(3, {"TIT2=Café Noël", "TPE1=東京事変", "TALB=Ünïcödé"}),
                       {"Café Noël", "東京事変", "Ünïcödé", "", "", ""}},
        ForeignTagCase{"AccentsAndCjkV24",
                       ByMutagen(4, {"TIT2=Café Noël", "TPE1=東京事変", "TALB=🎵"}),
                       {"Café Noël", "東京事変", "🎵", "", "", ""}},
        ForeignTagCase{"LongestFieldsAreCut",
                       ByMutagen(4, {"TIT2=" + std::string(300, 't'), "TDRC=" + std::string(30, '1')}),
                       {std::string(255, 't'), "", "", "", std::string(19, '1'), ""}},
        ForeignTagCase{"NoTag", [](const std::string&) {}, {"", "", "", "", "", ""}}),
    testsupport::CaseName());

// Id3v2BeforeId3v1 shows that the ID3v2 text wins and ID3v1 fills in what is absent. In
// DataLengthAndUnsyncFrameV24, flag 0x01 announces the 4-byte length and 0x02 the stuffing: 6
// stored bytes shrink to the 5 of 01 FF FE 5A 00. CompressedFrame gives 7, one encoding byte and
// six letters. FrameLongerThanTheTag claims 500 bytes where 2 remain, so nothing is read and a
// write must be refused.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Id3ForeignTag,
    testing::Values(
        ForeignTagCase{"Id3v1OnlyInLatin1",
                       Around("", Id3v1("Caf\xE9", "Mot\xF6rhead", "1999", 4, 9)),
                       {"Café", "Motörhead", "", "4", "1999", "Metal"}},
        ForeignTagCase{
            "Id3v2BeforeId3v1",
            Around(Tag(3, 0, Frame(3, "TIT2", std::string("\0Two", 4))), Id3v1("One", "Only v1", "", 0, 255)),
            {"Two", "Only v1", "", "", "", ""}},
        ForeignTagCase{"Utf16BigEndianMark",
                       Around(Tag(3, 0, Frame(3, "TIT2", std::string("\x01\xFE\xFF\x04\x1F\x04\x40", 7)))),
                       {"Пр", "", "", "", "", ""}},
        ForeignTagCase{"Utf16BigEndianNoMark",
                       Around(Tag(4, 0, Frame(4, "TIT2", std::string("\x02\x00\xE9\x00\x21", 5)))),
                       {"é!", "", "", "", "", ""}},
        ForeignTagCase{"Utf8FirstOfSeveral",
                       Around(Tag(4, 0, Frame(4, "TIT2", std::string("\x03\xC3\xA9t\xC3\xA9\0two", 10)))),
                       {"été", "", "", "", "", ""}},
        ForeignTagCase{
            "Version22", Around(Tag(2, 0, Frame(2, "TT2", kUtf16LeHello))), {"Hi", "", "", "", "", ""}},
        ForeignTagCase{"SurrogatePair",
                       Around(Tag(3, 0, Frame(3, "TIT2", std::string("\x01\xFF\xFE\x3C\xD8\xB5\xDF", 7)))),
                       {"🎵", "", "", "", "", ""}},
        // 0xFF 0x00 stands for 0xFF when the tag is unsynchronised.
        ForeignTagCase{
            "UnsynchronisedTag",
            Around(Tag(3, '\x80', Unsynchronised(Frame(3, "TIT2", std::string("\x01\xFF\xFEO\0K\0", 7))))),
            {"OK", "", "", "", "", ""}},
        ForeignTagCase{
            "ExtendedHeaderV23",
            Around(Tag(3, '\x40',
                       BigEndian(6, 4) + std::string(6, '\0') + Frame(3, "TIT2", std::string("\0Ext", 4)))),
            {"Ext", "", "", "", "", ""}},
        ForeignTagCase{
            "DataLengthAndUnsyncFrameV24",
            Around(Tag(4, 0,
                       Frame(4, "TIT2", BigEndian(5, 4) + std::string("\x01\xFF\x00\xFEZ\0", 6), {0, 0x03}))),
            {"Z", "", "", "", "", ""}},
        // TIT2 "Hidden", deflated: the size it inflates to, then zlib's stream.
        ForeignTagCase{"CompressedFrame",
                       Around(Tag(3, 0,
                                  Frame(3, "TIT2",
                                        BigEndian(7, 4) + std::string("\x78\x9C\x63\xF0\xC8\x4C\x49\x49\xCD"
                                                                      "\x03\x00\x07\xB8\x02\x4D",
                                                                      15),
                                        {0, '\x80'}))),
                       {"Hidden", "", "", "", "", ""}},
        ForeignTagCase{"FrameLongerThanTheTag",
                       Around(Tag(3, 0, "TIT2" + BigEndian(500, 4) + std::string(3, '\0') + "x")),
                       {"", "", "", "", "", ""},
                       true}),
    testsupport::CaseName());

TEST(Id3ForeignTag, LameTagsReadAsLameWroteThem) {
    TempFolder dir;
    const std::string pcm = dir.File("tone.raw");
    const std::vector<std::int16_t> tone = Tone(440, 0.5, 44100, 2);
    // Raw samples carry no header, so lame is told the sample rate and width on its command line;
    // the 2 here is the size of one sample in bytes.
    recordtest::WriteBytes(pcm, std::string(reinterpret_cast<const char*>(tone.data()), tone.size() * 2));
    const std::string file = dir.File("lame.mp3");
    const CommandResult lame =
        mp3test::Run("lame --quiet -r -s 44.1 --bitwidth 16 --add-id3v2 --tt 'Été' --ta Artist "
                     "--tl Album --ty 2001 --tn 3/9 --tg Rock " +
                     Quote(pcm) + " " + Quote(file));
    ASSERT_EQ(lame.status, 0) << lame.out;
    ExpectTag(ReadTag(file), {"Été", "Artist", "Album", "3/9", "2001", "Rock"});
}

// What mutagen lists of a tag, less the six frames that the engine writes.
std::vector<std::string> OtherFrames(const std::string& file) {
    // Seven prefixes for six texts, because the year is in TYER in v2.3 and in TDRC in v2.4.
    static const std::vector<std::string> kSix{"TIT2=", "TPE1=", "TALB=", "TCON=", "TRCK=", "TYER=", "TDRC="};
    std::vector<std::string> frames = MutagenList(file);
    std::erase_if(frames, [](const std::string& line) {
        return std::any_of(kSix.begin(), kSix.end(),
                           [&](const std::string& id) { return line.starts_with(id); });
    });
    return frames;
}

// A real picture, as hex: ffmpeg and the players decode a cover.
std::string CoverPngHex(const TempFolder& dir) {
    const std::string png = dir.File("cover.png");
    const CommandResult made =
        mp3test::Run("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=96x96 -frames:v 1 " + Quote(png));
    EXPECT_EQ(made.status, 0) << made.out;
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : ReadBytes(png)) {
        // The cast matters where char is signed: a byte such as 0x89 would give a negative index.
        // It comes out as "89", high half first.
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

class Id3KeptFrames : public testing::TestWithParam<int> {};

TEST_P(Id3KeptFrames, AWriteKeepsTheVersionAndEveryOtherFrame) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    MutagenMake(file, GetParam(),
                {"TIT2=Old", "TCON=(17)", "APIC=" + CoverPngHex(dir), "TLEN=300", "TSSE=Lavf",
                 "COMM=:Nice one", "USLT=La la la", "TXXX=REPLAYGAIN_TRACK_GAIN:-6.5 dB",
                 "PRIV=owner@example"});
    const std::vector<std::string> before = OtherFrames(file);
    // Guards the comparison further down, which would also pass if both lists were empty.
    ASSERT_EQ(before.size(), 8u) << "version and the eight other frames";
    testsupport::MessageBoxRecorder boxes;
    // Longer than the tag's padding: the tag grows.
    WriteTag(file, {std::string(200, 'N') + "ü東", "Ärtist", "Album", "5", "2024", "Goa"});
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(OtherFrames(file), before);
    const std::vector<std::string> after = MutagenList(file);
    for (const std::string& expected : {"TIT2=" + std::string(200, 'N') + "ü東", std::string("TPE1=Ärtist"),
                                        std::string("TCON=Goa"), std::string("TRCK=5")}) {
        EXPECT_NE(std::find(after.begin(), after.end(), expected), after.end()) << expected;
    }
    EXPECT_EQ(Probe(file, "format_tags=artist"), "Ärtist");
    // Read through the engine because the year's frame name differs between the two versions under
    // test.
    EXPECT_EQ(ReadTag(file).Year, "2024");
    // Offset 127 is the last byte of the tag; at() throws if fewer than 128 bytes came back.
    EXPECT_EQ(static_cast<unsigned char>(Id3v1Bytes(file).at(127)), 126) << "Goa's number in the ID3v1 tag";
    EXPECT_EQ(DecodeMp3(file).messages, "") << "the audio is intact";
}

// The parameter is the ID3v2 version passed to MutagenMake; the test names end in V23 and V24.
INSTANTIATE_TEST_SUITE_P(Versions, Id3KeptFrames, testing::Values(3, 4),
                         [](const auto& version) { return "V2" + std::to_string(version.param); });

TEST(Id3KeptFrames, AnOldId3v1CommentDoesNotBecomeASecondCommentFrame) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    MutagenMake(file, 3, {"COMM=:Mine"});
    // An ID3v1 tag has to be the last 128 bytes of the file, so it is appended after mutagen is
    // done.
    recordtest::WriteBytes(file, ReadBytes(file) + Id3v1("T", "", "", 0, 255));
    WriteTag(file, {"New", "", "", "", "", ""});
    // The second write starts from the tags that the first one left, so a comment carried over
    // between them would show up here.
    WriteTag(file, {"Newer", "", "", "", "", ""});
    const std::vector<std::string> frames = MutagenList(file);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const std::string& l) { return l.starts_with("COMM"); }),
              1);
}

struct Id3v1Case {
    const char* name;
    TTagInfo written;
    std::string title; // the ID3v1 title field's bytes, without padding
    int genre;         // the ID3v1 genre byte
};

class Id3v1Form : public testing::TestWithParam<Id3v1Case> {};

TEST_P(Id3v1Form, HoldsLatin1TextAndTheGenresNumber) {
    TempFolder dir;
    const std::string file = MakeMp3(dir);
    WriteTag(file, GetParam().written);
    const std::string tag = Id3v1Bytes(file);
    ASSERT_EQ(tag.size(), 128u);
    const std::string title = tag.substr(3, 30);
    // A full field has no NUL: find then gives npos and substr keeps all 30 bytes, as in
    // CutTo30Bytes.
    EXPECT_EQ(title.substr(0, title.find('\0')), GetParam().title);
    EXPECT_EQ(static_cast<unsigned char>(tag[127]), GetParam().genre);
}

// Lengths count Latin-1 bytes, not UTF-8 ones: 29 letters and é, two bytes in UTF-8, fill the 30,
// and b is dropped. A character outside Latin-1 becomes one question mark, so Пр gives two. The
// genre byte is 255 both for an empty genre and for a name without a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, Id3v1Form,
    testing::Values(Id3v1Case{"Rock", {"Café", "", "", "", "", "Rock"}, "Caf\xE9", 17},
                    Id3v1Case{"Pop", {"T", "", "", "", "", "Pop"}, "T", 13},
                    Id3v1Case{"Goa", {"T", "", "", "", "", "Goa"}, "T", 126},
                    Id3v1Case{"Synthpop", {"T", "", "", "", "", "Synthpop"}, "T", 147},
                    Id3v1Case{"OutsideTheTable", {"T", "", "", "", "", "Lo-Fi Beats"}, "T", 255},
                    Id3v1Case{"CutTo30Bytes",
                              {std::string(29, 'a') + "éb", "", "", "", "", ""},
                              std::string(29, 'a') + "\xE9",
                              255},
                    Id3v1Case{"BeyondLatin1", {"Пр é", "", "", "", "", ""}, "?? \xE9", 255}),
    testsupport::CaseName());

} // namespace
} // namespace mp3test
