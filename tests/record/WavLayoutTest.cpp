// The WAV arithmetic: continue offsets, the 32-bit RIFF limit, the reader's start offset, length and bit
// rate, and which format records the reader accepts.
#include "wav/WavLayout.h"

#include "CaseNames.h"
#include "RecordTestFiles.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::PrintTo;

// Checks the WAV size and position arithmetic on plain numbers, without opening a file. Most rules
// are tables of cases run through one parameterized test each, and the expected values are written
// out rather than computed, so a change of rounding shows up. Offsets and accepted byte counts
// must fall on whole frames, and the 64-bit cases sit where 32-bit arithmetic would go wrong.
constexpr std::uint64_t Max32 = 0xFFFFFFFFu;

struct ContinueCase {
    const char* name;
    std::int32_t positionMs;
    std::int32_t oldLengthMs;
    std::uint64_t dataBytes;
    std::uint32_t frameBytes;
    std::uint64_t expected;
};

class ContinueOffsetTest : public testing::TestWithParam<ContinueCase> {};

// The offset is the data's share at positionMs, rounded down to a whole frame. For 1000 of 3000 ms
// in 1000000 bytes that is 333333, cut to 333332 with 4-byte frames. A position at or below zero
// gives 0; one past the end, or an old length that is zero or negative, gives the end of the data,
// itself cut to a frame: 1000002 becomes 1000000.
TEST_P(ContinueOffsetTest, StartsWhereTheHostAsked) {
    const ContinueCase& c = GetParam();
    EXPECT_EQ(ContinueOffset(c.positionMs, c.oldLengthMs, c.dataBytes, c.frameBytes), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinueOffsetTest,
                         testing::Values(ContinueCase{"a third of a million bytes", 1000, 3000, 1000000, 4,
                                                      333332},
                                         ContinueCase{"at the end", 3000, 3000, 1000002, 4, 1000000},
                                         ContinueCase{"past the end", 5000, 3000, 1000000, 4, 1000000},
                                         ContinueCase{"old length zero", 1000, 0, 1000000, 4, 1000000},
                                         ContinueCase{"old length negative", 1000, -5, 1000000, 4, 1000000},
                                         ContinueCase{"position zero", 0, 3000, 1000000, 4, 0},
                                         ContinueCase{"position negative", -20, 3000, 1000000, 4, 0},
                                         ContinueCase{"mono frames", 1000, 3000, 1000002, 2, 333334},
                                         ContinueCase{"data of 3 GiB", 1, 2, 3221225472u, 4, 1610612736u}),
                         testsupport::CaseName());

struct LimitCase {
    const char* name;
    std::int64_t dataOffset;
    std::uint64_t dataBytes;
    std::uint64_t requested;
    std::uint64_t expected;
    std::uint32_t frameBytes = 4;
};

class SizeLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(SizeLimitTest, NeverLetsASizeFieldWrap) {
    const LimitCase& c = GetParam();
    const std::uint64_t accepted = AcceptableBytes(c.dataOffset, c.dataBytes, c.requested, c.frameBytes);
    EXPECT_EQ(accepted, c.expected) << c.name;
    EXPECT_LE(RiffSize(c.dataOffset, c.dataBytes + accepted), Max32) << c.name;
    EXPECT_LE(c.dataBytes + accepted, Max32) << c.name;
}

// A new file's data starts at 46: the form is full at 4294967256 data bytes (RIFF size 4294967294).
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeLimitTest,
    testing::Values(LimitCase{"far below", 46, 1000, 4096, 4096},
                    LimitCase{"two GiB is no limit", 46, 0x80000000u, 4096, 4096},
                    LimitCase{"exactly full", 46, 4294967256u - 4096, 4096, 4096},
                    LimitCase{"crossing takes whole frames", 46, 4294967256u - 1000, 4096, 1000},
                    LimitCase{"crossing cuts a frame", 46, 4294967256u - 1002, 4096, 1000},
                    LimitCase{"full", 46, 4294967256u, 4096, 0},
                    LimitCase{"continued file with a late data chunk", 1000, 4294966000u, 4096, 300},
                    // 8-bit mono: one-byte frames could end the data on an odd count, whose pad byte
                    // would carry the RIFF size past 32 bits.
                    LimitCase{"one-byte frames stop at an even size", 46, 4294967256u - 3, 4096, 3, 1},
                    LimitCase{"one-byte frames when full", 46, 4294967256u, 1, 0, 1},
                    LimitCase{"one-byte frames far below", 46, 1001, 7, 7, 1}),
    testsupport::CaseName());

// A data chunk of an odd byte count is followed by a pad byte, which the form's end and size count.
struct FormCase {
    const char* name;
    std::int64_t dataOffset;
    std::uint64_t dataBytes;
    std::uint64_t end;
    std::uint64_t riffSize;
};

class FormSizeTest : public testing::TestWithParam<FormCase> {};

TEST_P(FormSizeTest, CountsThePadByteOfAnOddDataChunk) {
    const FormCase& c = GetParam();
    EXPECT_EQ(RiffEnd(c.dataOffset, c.dataBytes), c.end) << c.name;
    EXPECT_EQ(RiffSize(c.dataOffset, c.dataBytes), c.riffSize) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormSizeTest,
    testing::Values(FormCase{"empty", 46, 0, 46, 38}, FormCase{"even", 46, 1000, 1046, 1038},
                    FormCase{"odd", 46, 1001, 1048, 1040}, FormCase{"one byte", 46, 1, 48, 40},
                    FormCase{"odd after a late data chunk", 1000, 4294966001u, 4294967002u, 4294966994u}),
    testsupport::CaseName());

// The offset is cut to a frame, not just to a byte: 5 ms are 882 bytes, or 220.5 frames, so
// reading starts at frame 220, byte 880. Starting at 882 would swap the left and right samples.
// Zero and negative starts both mean the beginning.
TEST(ReaderStartOffset, FiveMillisecondsOfCdAudioStartAt880Bytes) {
    const TPcmFormat stereo = RecordingFormat(2, 44100, 16);
    EXPECT_EQ(ReaderStartOffset(stereo, 5), 880u);
    EXPECT_EQ(ReaderStartOffset(stereo, 0), 0u);
    EXPECT_EQ(ReaderStartOffset(stereo, -5), 0u);
    // Past 2 GiB the offset needs 64 bits: 3 h 30 min of CD audio.
    EXPECT_EQ(ReaderStartOffset(stereo, 12600000), 2222640000u);
}

TEST(WavLength, CdAudioSecondAndBitRate) {
    const TPcmFormat stereo = RecordingFormat(2, 44100, 16);
    // 176400 bytes are one second of 44100 frames of 4 bytes. The bit rate divides by 1024, not
    // 1000, and drops the fraction: 1411200 / 1024 gives 1378.
    EXPECT_EQ(DurationMs(stereo, 176400), 1000u);
    EXPECT_EQ(BitRateKbit(stereo), 1378);
    // A data chunk of 4 GiB - 4 lasts 6 h 45 min 48 s; 32 bits of the size product would wrap.
    EXPECT_EQ(DurationMs(stereo, 4294967292u), 24347887u);
}

struct FormatCase {
    const char* name;
    TPcmFormat format;
    // Passed apart from the record, because a chunk shorter than 16 bytes ends before the bits
    // field and its record is then incomplete.
    std::uint32_t chunkBytes;
    bool readable;
};

class ReadableFormatTest : public testing::TestWithParam<FormatCase> {};

// Each refused case breaks one condition: tag 1, at least 16 bytes of chunk, channels, rate and
// bits above zero, and a supported sample width. 40 bits shows that being a multiple of 8 is not
// enough. Longer chunks of 18 or 40 bytes are accepted as long as the tag is plain PCM.
TEST_P(ReadableFormatTest, AcceptsOnlyPcmItCanDivideBy) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(IsReadablePcm(c.format, c.chunkBytes), c.readable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableFormatTest,
    testing::Values(FormatCase{"16-bit stereo", {1, 2, 44100, 176400, 4, 16, 0}, 16, true},
                    FormatCase{"8-bit mono", {1, 1, 8000, 8000, 1, 8, 0}, 18, true},
                    FormatCase{"32-bit", {1, 2, 48000, 384000, 8, 32, 0}, 40, true},
                    FormatCase{"chunk of 14 bytes", {1, 2, 44100, 176400, 4, 0, 0}, 14, false},
                    FormatCase{"extensible", {0xFFFE, 2, 44100, 176400, 4, 16, 22}, 40, false},
                    FormatCase{"no channels", {1, 0, 44100, 0, 0, 16, 0}, 16, false},
                    FormatCase{"rate zero", {1, 2, 0, 0, 4, 16, 0}, 16, false},
                    FormatCase{"bits zero", {1, 2, 44100, 0, 0, 0, 0}, 16, false},
                    FormatCase{"bits 12", {1, 2, 44100, 0, 4, 12, 0}, 16, false},
                    FormatCase{"bits 40", {1, 2, 44100, 0, 10, 40, 0}, 16, false}),
    testsupport::CaseName());

TEST(FormatRecord, NewFileRecordBytes) {
    const TFormatRecord record = EncodeFormat(RecordingFormat(2, 44100, 16));
    // The length is given because the record contains zero bytes, at which a plain C string would
    // end. Fields are little-endian: 44100 is 0xAC44 and appears as 44 AC 00 00.
    const std::string expected("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00\x12\x00",
                               18);
    EXPECT_EQ(std::string(record.data(), record.size()), expected);
    const TPcmFormat back = DecodeFormat(record.data(), record.size());
    EXPECT_EQ(back.SampleRate, 44100u);
    EXPECT_EQ(back.ExtraSize, 18);
    // A 16-byte chunk leaves the extra size 0 rather than whatever lay behind it.
    EXPECT_EQ(DecodeFormat(record.data(), 16).ExtraSize, 0);
}

} // namespace
