// Reading text frames of ID3v2 tags written by other programs, from tags built byte by byte.
#include "mp3/Id3v2Text.h"

#include "CaseNames.h"
#include "Mp3TestSupport.h"

#include <gtest/gtest.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

// Seven bits go into each byte, the highest first, so no byte reaches 0x80: 300 is 2 * 128 + 44
// and becomes 00 00 02 2C. Sizes must stay below 2^28, as higher bits are dropped.
std::string SyncSafe(std::size_t size) {
    return {static_cast<char>(size >> 21 & 0x7F), static_cast<char>(size >> 14 & 0x7F),
            static_cast<char>(size >> 7 & 0x7F), static_cast<char>(size & 0x7F)};
}

// The highest byte comes first: BigEndian(500, 4) gives 00 00 01 F4. Bits that don't fit the given
// number of bytes are lost.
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
    // Headers of v2.2 have no flag bytes, so the flags argument is ignored here.
    if (major == 2) {
        return id + BigEndian(body.size(), 3) + body;
    }
    // The size counts the body alone, without the ten bytes of name, size and flags. Plain and
    // sync-safe sizes are the same bytes below 128 and differ from there on.
    return id + (major == 3 ? BigEndian(body.size(), 4) : SyncSafe(body.size())) + flags + body;
}

// Puts a 0x00 after every 0xFF that a false sync or a 0x00 follows.
std::string Unsynchronised(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // The end counts as a following 0x00, so a 0xFF in last place gets its zero byte too.
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0x00;
        // Both bytes are compared as unsigned, since a signed char would hold 0xFF as -1 and match
        // neither test.
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (next >= 0xE0 || next == 0x00)) {
            out += '\0';
        }
    }
    return out;
}

// The size leaves out the ten header bytes and is taken from the content as passed, so
// unsynchronised content must be converted before it comes here.
std::string Tag(int major, char flags, const std::string& content) {
    return std::string("ID3") + static_cast<char>(major) + '\0' + flags + SyncSafe(content.size()) + content;
}

// Lengths are given because the text holds zero bytes, where a plain literal would end. Encoding
// byte 1 is followed by the mark FF FE and then two bytes a letter, low byte first.
const std::string kUtf16LeHello = std::string("\x01\xFF\xFE", 3) + std::string("H\0i\0", 4);

struct TextCase {
    const char* name;
    std::string tag;
    // nullopt stands for no readable frame, which is a different result from an empty text.
    std::optional<std::string> title;
};

class Id3v2Text : public testing::TestWithParam<TextCase> {};

TEST_P(Id3v2Text, ReadsTheTitleFrame) {
    TempFolder dir;
    const std::string file = dir.File("foreign.mp3");
    // The 0xFF bytes take the place of audio, so a reader that runs past the tag meets bytes that
    // are no frame.
    recordtest::WriteBytes(file, GetParam().tag + std::string(1000, '\xFF'));
    // Both names are passed because the tag's version decides which one applies: three letters in
    // v2.2, four later.
    EXPECT_EQ(ReadId3v2Text(file, "TIT2", "TT2"), GetParam().title);
}

// In DataLengthAndUnsyncFrameV24 a four-byte length of 5 precedes 01 FF 00 FE 5A 00; dropping the
// zero after 0xFF leaves the five bytes 01 FF FE 5A 00, which read "Z". In UnsynchronisedTag the
// frame's size stays 7, although the inserted zero makes its body 8 bytes long in the file.
INSTANTIATE_TEST_SUITE_P(
    Tags, Id3v2Text,
    testing::Values(
        TextCase{"Utf16LittleEndian",
                 Tag(3, 0, Frame(3, "TALB", std::string("\0x", 2)) + Frame(3, "TIT2", kUtf16LeHello)), "Hi"},
        TextCase{"Utf16BigEndianMark",
                 Tag(3, 0, Frame(3, "TIT2", std::string("\x01\xFE\xFF\x04\x1F\x04\x40", 7))), "Пр"},
        TextCase{"Utf16BigEndianNoMark", Tag(4, 0, Frame(4, "TIT2", std::string("\x02\x00\xE9\x00\x21", 5))),
                 "é!"},
        TextCase{"Utf8FirstOfSeveral",
                 Tag(4, 0, Frame(4, "TIT2", std::string("\x03\xC3\xA9t\xC3\xA9\0two", 10))), "été"},
        TextCase{"Latin1", Tag(3, 0, Frame(3, "TIT2", std::string("\0Caf\xE9", 5))), "Café"},
        TextCase{"Version22", Tag(2, 0, Frame(2, "TT2", kUtf16LeHello)), "Hi"},
        TextCase{"SurrogatePair", Tag(3, 0, Frame(3, "TIT2", std::string("\x01\xFF\xFE\x3C\xD8\xB5\xDF", 7))),
                 "🎵"},
        // 0xFF 0x00 stands for 0xFF when the tag is unsynchronised.
        TextCase{"UnsynchronisedTag",
                 Tag(3, '\x80', Unsynchronised(Frame(3, "TIT2", std::string("\x01\xFF\xFEO\0K\0", 7)))),
                 "OK"},
        TextCase{"ExtendedHeaderV23",
                 Tag(3, '\x40',
                     BigEndian(6, 4) + std::string(6, '\0') + Frame(3, "TIT2", std::string("\0Ext", 4))),
                 "Ext"},
        TextCase{
            "DataLengthAndUnsyncFrameV24",
            Tag(4, 0, Frame(4, "TIT2", BigEndian(5, 4) + std::string("\x01\xFF\x00\xFEZ\0", 6), {0, 0x03})),
            "Z"},
        TextCase{"CompressedFrame", Tag(3, 0, Frame(3, "TIT2", std::string("\0zzz", 4), {0, '\x80'})),
                 std::nullopt},
        TextCase{"FrameLongerThanTheTag", Tag(3, 0, "TIT2" + BigEndian(500, 4) + std::string(3, '\0') + "x"),
                 std::nullopt},
        TextCase{"NoSuchFrame", Tag(3, 0, Frame(3, "TALB", std::string("\0x", 2))), std::nullopt},
        TextCase{"NoTag", std::string(10, '\xFF'), std::nullopt}),
    testsupport::CaseName());

// The body is a four-byte unpacked size and filler. It need not unpack, because the tests ask only
// whether the tag is refused.
const std::string kCompressedTitle = Frame(3, "TIT2", BigEndian(7, 4) + "zzzz", {0, '\x80'});

struct Id3libCase {
    const char* name;
    std::string start; // of the file, before its audio
    bool readable;
};

// The tags that id3lib misreads: a compressed frame wherever its walk might meet one, and the extended
// headers that it gets wrong.
class Id3libReading : public testing::TestWithParam<Id3libCase> {};

TEST_P(Id3libReading, IsRefusedForTagsThatId3libMisreads) {
    TempFolder dir;
    const std::string file = dir.File("tags.mp3");
    recordtest::WriteBytes(file, GetParam().start + std::string(1000, '\xFF'));
    // False must come back even when a readable frame or a whole good tag precedes the compressed
    // frame.
    EXPECT_EQ(Id3libCanReadId3v2Tags(file), GetParam().readable);
}

// TagCutShort keeps 40 bytes: 10 of header, 18 of the compressed frame and 12 of padding, though
// the header announces 5018. In ShortV23ExtendedHeader the extended header claims 4 + 10 bytes
// where the tag has 11, so it ends three bytes into what follows. The size of a v2.3 extended
// header leaves out its own four bytes and that of v2.4 includes them, hence 6 for ten bytes in
// one case and for six in the other.
INSTANTIATE_TEST_SUITE_P(
    Tags, Id3libReading,
    testing::Values(
        Id3libCase{"FirstFrame", Tag(3, 0, kCompressedTitle), false},
        Id3libCase{"BehindAnUnreadableFrame",
                   Tag(4, 0, "TALB" + BigEndian(900, 4) + std::string(2, '\0') + kCompressedTitle), false},
        Id3libCase{"InTheSecondTag",
                   Tag(3, 0, Frame(3, "TALB", std::string("\0x", 2))) + Tag(3, 0, kCompressedTitle), false},
        // A body of 255 bytes: the size's last byte 0xFF gets a 0x00 after it, which moves the flags along.
        Id3libCase{
            "FlagMovedByUnsynchronisation",
            Tag(3, '\x80',
                Unsynchronised(Frame(3, "TIT2", BigEndian(7, 4) + std::string(251, 'z'), {0, '\x80'}))),
            false},
        Id3libCase{"TagCutShort", Tag(3, 0, kCompressedTitle + std::string(5000, '\0')).substr(0, 40), false},
        Id3libCase{"Version22Container", Tag(2, 0, Frame(2, "CDM", "z" + BigEndian(7, 4) + "zzzz")), false},
        Id3libCase{
            "Utf16Texts",
            Tag(3, 0,
                Frame(3, "TIT2", kUtf16LeHello) + Frame(3, "TPE1", kUtf16LeHello) + std::string(100, '\0')),
            true},
        Id3libCase{"ShortV23ExtendedHeader",
                   Tag(3, '\x40', BigEndian(10, 4) + std::string("\x80\0\0\0\0\0\0", 7)) + kCompressedTitle,
                   false},
        Id3libCase{"V23ExtendedHeader",
                   Tag(3, '\x40', BigEndian(6, 4) + std::string(6, '\0') + Frame(3, "TIT2", kUtf16LeHello)),
                   true},
        Id3libCase{
            "V24ExtendedHeader",
            Tag(4, '\x40', SyncSafe(6) + "\x01" + std::string(1, '\0') + Frame(4, "TIT2", kUtf16LeHello)),
            false},
        Id3libCase{"NoTag", "", true}),
    testsupport::CaseName());

} // namespace
} // namespace mp3test
