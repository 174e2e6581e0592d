// Creating chunks and leaving them: the exact bytes of a new WAVE file, sizes written back, the 32-bit limit.
#include "CaseNames.h"
#include "MmioTestFiles.h"

#include <cstdio>
#include <fstream>

namespace mmiotest {
namespace {

using namespace win;
namespace fs = std::filesystem;
using testsupport::PrintTo;

// One new file and the two size fields it must end up with. The sizes are hex in file order,
// lowest byte first, so byte order is checked along with the value.
struct NewWaveCase {
    const char* name;
    DWORD flags;
    std::size_t dataByteCount;
    // The RIFF size is 38 plus the samples plus a pad byte if their count is odd: 4 for the form
    // type, 8 + 18 for the format chunk, 8 for the data header. Three samples give 38 + 3 + 1 =
    // 42, which is 2a.
    const char* riffSizeHex;
    const char* dataSizeHex;
};

using NewWaveTest = MmioCaseTest<NewWaveCase>;

// 44100 Hz, 2 channels, 16 bits, with the extra size field set to 18.
constexpr char FormatRecord[] = "01 00 02 00 44 ac 00 00 10 b1 02 00 04 00 10 00 12 00";

// Writes header, format and samples through the chunk calls, then compares the closed file with
// bytes put together by hand.
TEST_P(NewWaveTest, WritesTheExactBytes) {
    const NewWaveCase& c = GetParam();
    const fs::path path = folder / "new.wav";
    const Bytes samples = Pattern(0, c.dataByteCount);
    UniqueMmio file = Open(path, MMIO_CREATE | MMIO_WRITE | MMIO_EXCLUSIVE | c.flags);
    ASSERT_NE(file, nullptr);

    // cksize stays 0 here because the total is not known yet; the last ascend has to fill it in.
    // The struct must therefore live until then.
    MMCKINFO riff{};
    riff.fccType = mmioStringToFOURCCA("WAVE", 0);
    ASSERT_EQ(mmioCreateChunk(file.get(), &riff, MMIO_CREATERIFF), 0u);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.dwDataOffset, 8);
    // The flag marks a chunk being created. A chunk found by mmioDescend has dwFlags 0 instead.
    EXPECT_EQ(riff.dwFlags, MMIO_DIRTY);
    MMCKINFO chunk{};
    chunk.ckid = mmioStringToFOURCCA("fmt ", 0);
    chunk.cksize = 18;
    ASSERT_EQ(mmioCreateChunk(file.get(), &chunk, 0), 0u);
    // 12 bytes of RIFF header and form type, then 8 bytes of chunk header.
    EXPECT_EQ(chunk.dwDataOffset, 20);
    const Bytes format = FromHex(FormatRecord);
    ASSERT_EQ(mmioWrite(file.get(), format.data(), 18), 18);
    ASSERT_EQ(mmioAscend(file.get(), &chunk, 0), 0u);
    EXPECT_EQ(chunk.cksize, 18u);

    // The struct is reused, so the offset, size and flags of the format chunk are cleared first.
    // With cksize 0, the data size can only come from the ascend.
    chunk = MMCKINFO{};
    chunk.ckid = mmioStringToFOURCCA("data", 0);
    ASSERT_EQ(mmioCreateChunk(file.get(), &chunk, 0), 0u);
    EXPECT_EQ(chunk.dwDataOffset, 46);
    // 100001 samples take 24 full blocks and one of 1697 bytes. With no samples the loop does not
    // run and the chunk stays empty.
    for (std::size_t offset = 0; offset < samples.size(); offset += 4096) {
        const auto count = static_cast<LONG>(std::min<std::size_t>(4096, samples.size() - offset));
        ASSERT_EQ(mmioWrite(file.get(), samples.data() + offset, count), count);
    }
    // The inner chunk is left before the outer one: this step adds the pad byte, and the RIFF size
    // has to count it.
    ASSERT_EQ(mmioAscend(file.get(), &chunk, 0), 0u);
    EXPECT_EQ(chunk.cksize, c.dataByteCount);
    ASSERT_EQ(mmioAscend(file.get(), &riff, 0), 0u);
    // The file is read back only after closing, when buffered bytes and sizes have been written
    // out.
    ASSERT_EQ(Close(file), 0u);

    Bytes expected =
        Join({FromHex("52 49 46 46"), FromHex(c.riffSizeHex), FromHex("57 41 56 45 66 6d 74 20 12 00 00 00"),
              format, FromHex("64 61 74 61"), FromHex(c.dataSizeHex), samples});
    // The pad byte belongs to the file and to the RIFF size but not to the data size, which stays
    // 3 for three samples.
    if (c.dataByteCount % 2 != 0) {
        expected.push_back(0);
    }
    EXPECT_EQ(riff.cksize, expected.size() - 8);
    EXPECT_EQ(ReadWholeFile(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Mmio, NewWaveTest,
    ::testing::Values(NewWaveCase{"Empty", MMIO_ALLOCBUF, 0, "26 00 00 00", "00 00 00 00"},
                      NewWaveCase{"EmptyUnbuffered", 0, 0, "26 00 00 00", "00 00 00 00"},
                      NewWaveCase{"OddSizeIsPadded", MMIO_ALLOCBUF, 3, "2a 00 00 00", "03 00 00 00"},
                      NewWaveCase{"OddSizeUnbuffered", 0, 3, "2a 00 00 00", "03 00 00 00"},
                      NewWaveCase{"EvenSize", MMIO_ALLOCBUF, 4, "2a 00 00 00", "04 00 00 00"},
                      NewWaveCase{"OddSizePastTheBuffer", MMIO_ALLOCBUF, 100001, "c8 86 01 00",
                                  "a1 86 01 00"}),
    testsupport::CaseName());

// Three levels deep: a three-byte chunk in a list in a form. Its pad byte must count in both
// enclosing sizes: the list holds 4 + 8 + 3 + 1 = 16 bytes (10 hex), the form 4 + 8 + 16 = 28 (1c
// hex).
TEST_F(MmioTest, NestedListGetsItsSizeAndThePadOfItsChild) {
    const fs::path path = folder / "list.riff";
    UniqueMmio file = Open(path, MMIO_CREATE | MMIO_WRITE | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    MMCKINFO form{};
    form.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    MMCKINFO list{};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    MMCKINFO name{};
    name.ckid = mmioFOURCC('I', 'N', 'A', 'M');
    ASSERT_EQ(mmioCreateChunk(file.get(), &form, MMIO_CREATERIFF), 0u);
    // No parent is passed. Nesting follows only from creating this chunk before the form is
    // ascended.
    ASSERT_EQ(mmioCreateChunk(file.get(), &list, MMIO_CREATELIST), 0u);
    EXPECT_EQ(list.ckid, FOURCC_LIST);
    ASSERT_EQ(mmioCreateChunk(file.get(), &name, 0), 0u);
    ASSERT_EQ(mmioWrite(file.get(), "abc", 3), 3);
    ASSERT_EQ(mmioAscend(file.get(), &name, 0), 0u);
    ASSERT_EQ(mmioAscend(file.get(), &list, 0), 0u);
    ASSERT_EQ(mmioAscend(file.get(), &form, 0), 0u);
    ASSERT_EQ(Close(file), 0u);
    EXPECT_EQ(ReadWholeFile(path), FromHex("52494646 1c000000 54455354 4c495354 10000000 494e464f"
                                           "494e414d 03000000 61626300"));
}

struct AscendCase {
    const char* name;
    // Goes into the header when the chunk is created and stands there until the ascend.
    DWORD declaredSize;
    std::int64_t endOffset; // where the data ends; the chunk's header is at 0
    MMRESULT result;
    // What the header holds after closing: the real size on success, the untouched declared size
    // on refusal.
    DWORD sizeField;
};

using AscendSizeTest = MmioCaseTest<AscendCase>;

// Reads the little-endian size at bytes 4 to 7. The top byte is made a DWORD before its shift,
// because shifting it as an int could reach the sign bit. Bytes missing from a short file count as
// 0.
DWORD SizeFieldOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[8] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return static_cast<DWORD>(header[4] | (header[5] << 8) | (header[6] << 16)) |
           (static_cast<DWORD>(header[7]) << 24);
}

TEST_P(AscendSizeTest, WritesTheRealSizeOrRefusesOneThatDoesNotFit) {
    const AscendCase& c = GetParam();
    const fs::path path = folder / "sparse.bin";
    UniqueMmio file = Open(path, MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    chunk.cksize = c.declaredSize;
    ASSERT_EQ(mmioCreateChunk(file.get(), &chunk, 0), 0u);
    // Only the last byte is written: everything before it stays a hole.
    if (c.endOffset > 8) {
        // Writing one byte at endOffset - 1 leaves the position exactly at endOffset, from which
        // the ascend takes the size: 24 - 8 = 16 in the first case.
        ASSERT_EQ(mmioSeek(file.get(), c.endOffset - 1, SEEK_SET), c.endOffset - 1);
        ASSERT_EQ(mmioWrite(file.get(), "x", 1), 1);
    } else {
        // Only moves, inside the header, so the size would be 4 - 8 = -4 and must be refused.
        ASSERT_EQ(mmioSeek(file.get(), c.endOffset, SEEK_SET), c.endOffset);
    }
    EXPECT_EQ(mmioAscend(file.get(), &chunk, 0), c.result);
    EXPECT_EQ(chunk.cksize, c.result == 0 ? c.sizeField : c.declaredSize);
    if (c.result == 0) {
        // For the largest size, 0xFFFFFFFF, which is odd, the position ends one byte further on,
        // at 8 + 4 GiB.
        EXPECT_EQ(mmioSeek(file.get(), 0, SEEK_CUR), c.endOffset + (c.sizeField & 1)) << "past the pad byte";
    }
    ASSERT_EQ(Close(file), 0u);
    EXPECT_EQ(SizeFieldOf(path), c.sizeField);
}

constexpr std::int64_t FourGiB = std::int64_t{1} << 32;

// The limit lies between 4 GiB - 1 and 4 GiB. In FarTooMany the low 32 bits of the real size are
// 0, so the declared 7 shows that no cut-off size was written.
INSTANTIATE_TEST_SUITE_P(
    Mmio, AscendSizeTest,
    ::testing::Values(AscendCase{"ShorterThanDeclared", 18, 8 + 16, 0, 16},
                      AscendCase{"AsDeclared", 4, 8 + 4, 0, 4},
                      AscendCase{"Largest", 0, 8 + FourGiB - 1, 0, 0xFFFFFFFFu},
                      AscendCase{"OneByteTooMany", 0, 8 + FourGiB, MMIOERR_CANNOTWRITE, 0},
                      AscendCase{"FarTooMany", 7, 8 + 5 * FourGiB, MMIOERR_CANNOTWRITE, 7},
                      AscendCase{"PositionBeforeTheData", 0, 4, MMIOERR_CANNOTWRITE, 0}),
    testsupport::CaseName());

// The refusal must come from the call itself, and the four bytes on disk must survive it.
TEST_F(MmioTest, CreatingAChunkInAReadOnlyFileCannotWrite) {
    WriteWholeFile(folder / "r.wav", Bytes(4, 'r'));
    UniqueMmio file = Open(folder / "r.wav", MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    EXPECT_EQ(mmioCreateChunk(file.get(), &riff, MMIO_CREATERIFF), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(Close(file), 0u);
    EXPECT_EQ(ReadWholeFile(folder / "r.wav"), Bytes(4, 'r'));
}

} // namespace
} // namespace mmiotest
