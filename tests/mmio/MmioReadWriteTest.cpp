// Reading, writing and seeking, buffered and not, checked against a model of the file's bytes.
#include "CaseNames.h"
#include "MmioTestFiles.h"

#include <cstdio>
#include <limits>
#include <random>

namespace mmiotest {
namespace {

using namespace win;
namespace fs = std::filesystem;
using testsupport::PrintTo;

// Shifted as a 64-bit value, because 1 << 32 does not fit an int.
constexpr std::int64_t FourGiB = std::int64_t{1} << 32;

// What the file should hold: zeros up to base (a hole), then `bytes`, then nothing.
class FileModel {
public:
    // Bytes are kept from the base on, so a file that starts past 4 GiB needs no memory for its
    // hole.
    explicit FileModel(std::int64_t baseOffset) : base(baseOffset) {}

    // The offset must not be below the base, or the unsigned index would wrap.
    void Write(std::int64_t offset, const Bytes& data) {
        const auto from = static_cast<std::size_t>(offset - base);
        if (bytes.size() < from + data.size()) {
            // A write beyond the stored end fills the gap with zeros, as a hole in a file reads.
            // With 10 bytes stored, 4 bytes at index 20 give 24, and 10 to 19 are 0.
            bytes.resize(from + data.size(), 0);
        }
        std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
        // Overwriting bytes inside the file must not shrink it.
        size = std::max(size, offset + static_cast<std::int64_t>(data.size()));
    }

    // Returns fewer bytes than asked near the end and none at or past it, which is also the count
    // mmioRead must report.
    Bytes Read(std::int64_t offset, std::size_t byteCount) const {
        const std::int64_t available = std::max<std::int64_t>(0, size - offset);
        const auto count = std::min<std::size_t>(byteCount, static_cast<std::size_t>(available));
        const auto from = static_cast<std::size_t>(offset - base);
        Bytes result(count, 0);
        // Past the stored bytes the unsigned subtraction below would wrap.
        if (from < bytes.size()) {
            const std::size_t stored = std::min(count, bytes.size() - from);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), stored, result.begin());
        }
        return result;
    }

    std::int64_t Size() const { return size; }

private:
    std::int64_t base;
    // An absolute end of file that includes the hole. Until the first write it is 0, and so below
    // any base greater than 0.
    std::int64_t size = 0;
    Bytes bytes;
};

struct RoundTripCase {
    const char* name;
    DWORD flags;
    std::int64_t baseOffset; // every operation lies at or after it
    // Fixed for each case, so a failure comes back at the same step.
    unsigned seed;
};

using RoundTripTest = MmioCaseTest<RoundTripCase>;

// Sizes that fall on both sides of 4 KiB blocks and of any buffer of a power of two up to 128 KiB.
constexpr std::size_t ByteCounts[] = {1, 2, 3, 7, 4095, 4096, 4097, 8192, 32767, 65535, 65536, 65537, 131073};
// Seeks land in this range above the base. It is about three times the largest count, so reads and
// writes often overlap.
constexpr std::int64_t Window = 400000;

// Runs random calls on the file and the same ones on the model, comparing after each, then reads
// the closed file through a second handle.
TEST_P(RoundTripTest, EveryReadSeesWhatWasWritten) {
    const RoundTripCase& c = GetParam();
    const fs::path path = folder / "rw.bin";
    UniqueMmio file = Open(path, MMIO_CREATE | MMIO_READWRITE | c.flags);
    ASSERT_NE(file, nullptr);
    FileModel model(c.baseOffset);
    std::mt19937 random(c.seed);
    std::int64_t position = 0;
    // The file is still empty, so this already moves past its end, which must be allowed.
    ASSERT_EQ(mmioSeek(file.get(), c.baseOffset, SEEK_SET), c.baseOffset);
    position = c.baseOffset;

    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step << " at " << position);
        // Drawn even for steps that only seek. Adding or moving a draw changes every later step of
        // a seed.
        const std::size_t byteCount = ByteCounts[random() % std::size(ByteCounts)];
        switch (random() % 6) {
        case 0:
        case 1: {
            const Bytes data = Pattern(position, byteCount, step);
            ASSERT_EQ(mmioWrite(file.get(), data.data(), static_cast<LONG>(byteCount)),
                      static_cast<LONG>(byteCount));
            // Model and position follow only after the call has succeeded, so both describe the
            // file at the start of each step.
            model.Write(position, data);
            position += static_cast<std::int64_t>(byteCount);
            break;
        }
        case 2:
        case 3: {
            // May be shorter than byteCount or empty, because seeks can leave the position beyond
            // the end.
            const Bytes expected = model.Read(position, byteCount);
            Bytes actual(byteCount);
            ASSERT_EQ(mmioRead(file.get(), actual.data(), static_cast<LONG>(byteCount)),
                      static_cast<LONG>(expected.size()));
            actual.resize(expected.size());
            ASSERT_EQ(actual, expected);
            // Moves by what was really read, not by what was asked for.
            position += static_cast<std::int64_t>(expected.size());
            break;
        }
        case 4: {
            const auto target = c.baseOffset + static_cast<std::int64_t>(random() % Window);
            // Goes there by a relative distance, so the result is right only if the handle's own
            // position agrees with the tracked one.
            ASSERT_EQ(mmioSeek(file.get(), target - position, SEEK_CUR), target);
            position = target;
            break;
        }
        default: {
            // From the end: it must count bytes that are still only in the buffer.
            if (model.Size() < c.baseOffset) {
                // Nothing has been written yet, and the end of the file at 0 lies before the base,
                // where the model has no bytes.
                break;
            }
            // Limited so that the new position never falls below the base.
            const std::int64_t back = std::min<std::int64_t>(model.Size() - c.baseOffset, random() % 5000);
            ASSERT_EQ(mmioSeek(file.get(), -back, SEEK_END), model.Size() - back);
            position = model.Size() - back;
            break;
        }
        }
    }
    ASSERT_EQ(Close(file), 0u);

    // Shows that closing wrote out everything and added nothing behind it.
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), model.Size());
    UniqueMmio reader = Open(path, MMIO_READ | MMIO_DENYNONE);
    ASSERT_NE(reader, nullptr);
    // Only the part from the base on is read back, not the hole before it.
    ASSERT_EQ(mmioSeek(reader.get(), c.baseOffset, SEEK_SET), c.baseOffset);
    const std::size_t length = static_cast<std::size_t>(model.Size() - c.baseOffset);
    Bytes content(length);
    ASSERT_EQ(mmioRead(reader.get(), content.data(), static_cast<LONG>(length)), static_cast<LONG>(length));
    EXPECT_EQ(content, model.Read(c.baseOffset, length));
}

// Both large bases are odd, so no block written there starts on a block boundary.
INSTANTIATE_TEST_SUITE_P(Mmio, RoundTripTest,
                         ::testing::Values(RoundTripCase{"Unbuffered", 0, 0, 1},
                                           RoundTripCase{"Buffered", MMIO_ALLOCBUF, 0, 2},
                                           RoundTripCase{"BufferedPast4GiB", MMIO_ALLOCBUF, FourGiB + 3, 3},
                                           RoundTripCase{"UnbufferedPast4GiB", 0, 2 * FourGiB + 1, 4}),
                         testsupport::CaseName());

// Writes 163847 bytes as 40 full blocks and one of 7, then reads them back in pieces of another
// size.
TEST_F(MmioTest, BlocksWrittenInSequenceReadBackInOtherBlocks) {
    const fs::path path = folder / "blocks.bin";
    const Bytes expected = Pattern(0, 4096 * 40 + 7);
    UniqueMmio writer = Open(path, MMIO_CREATE | MMIO_WRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
    ASSERT_NE(writer, nullptr);
    for (std::size_t offset = 0; offset < expected.size(); offset += 4096) {
        const auto count = static_cast<LONG>(std::min<std::size_t>(4096, expected.size() - offset));
        ASSERT_EQ(mmioWrite(writer.get(), expected.data() + offset, count), count) << "at " << offset;
    }
    ASSERT_EQ(Close(writer), 0u);

    UniqueMmio reader = Open(path, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(reader, nullptr);
    Bytes actual;
    // 5000 is no multiple of 4096, so the reads cross the borders of the written blocks at
    // changing places.
    char block[5000];
    LONG n = 0;
    while ((n = mmioRead(reader.get(), block, sizeof block)) > 0) {
        actual.insert(actual.end(), block, block + n);
    }
    // The loop ends on 0 and on -1 alike; only 0 means that the end was reached without an error.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(actual, expected);
}

struct SeekCase {
    const char* name;
    std::int64_t offset;
    int origin;
    std::int64_t result; // -1: refused, the position stays at 10
};

using SeekTest = MmioCaseTest<SeekCase>;

// Starts at 10 in a file of 100 bytes, so the three origins lead to different results.
TEST_P(SeekTest, MovesFromTheOriginOrRefuses) {
    const SeekCase& c = GetParam();
    WriteWholeFile(folder / "100.bin", Pattern(0, 100));
    UniqueMmio file = Open(folder / "100.bin", MMIO_READ);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(mmioSeek(file.get(), 10, SEEK_SET), 10);
    EXPECT_EQ(mmioSeek(file.get(), c.offset, c.origin), c.result);
    // A seek by 0 reports the position. This tells a refusal from a real move where the target
    // itself would be -1, as in CurBeforeStart with 10 - 11.
    EXPECT_EQ(mmioSeek(file.get(), 0, SEEK_CUR), c.result < 0 ? 10 : c.result);
}

// Added to the starting position of 10 it overflows, which must be refused and not wrap to a
// negative offset.
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

// Moving past the end is allowed, even in a file opened for reading: 105 in a file of 100 bytes is
// a valid result.
INSTANTIATE_TEST_SUITE_P(
    Mmio, SeekTest,
    ::testing::Values(SeekCase{"SetStart", 0, SEEK_SET, 0}, SeekCase{"SetBeforeStart", -1, SEEK_SET, -1},
                      SeekCase{"SetPast4GiB", FourGiB + 5, SEEK_SET, FourGiB + 5},
                      SeekCase{"CurForward", 5, SEEK_CUR, 15}, SeekCase{"CurBeforeStart", -11, SEEK_CUR, -1},
                      SeekCase{"CurOverflow", Max64, SEEK_CUR, -1}, SeekCase{"EndExact", 0, SEEK_END, 100},
                      SeekCase{"EndToStart", -100, SEEK_END, 0}, SeekCase{"PastEnd", 5, SEEK_END, 105},
                      SeekCase{"UnknownOrigin", 0, 7, -1}),
    testsupport::CaseName());

// A read that meets the end returns what is left, then 0. The end is not an error, even from a
// position 4 GiB further on.
TEST_F(MmioTest, ReadingPastTheEndGivesNothing) {
    WriteWholeFile(folder / "3.bin", Bytes{'a', 'b', 'c'});
    UniqueMmio file = Open(folder / "3.bin", MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    char bytes[8] = {};
    EXPECT_EQ(mmioRead(file.get(), bytes, sizeof bytes), 3);
    EXPECT_EQ(mmioRead(file.get(), bytes, sizeof bytes), 0);
    ASSERT_EQ(mmioSeek(file.get(), FourGiB, SEEK_SET), FourGiB);
    EXPECT_EQ(mmioRead(file.get(), bytes, sizeof bytes), 0);
}

struct RefusalCase {
    const char* name;
    DWORD flags;
    bool write; // else read
    LONG byteCount;
};

using RefusalTest = MmioCaseTest<RefusalCase>;

// The result must be -1, since 0 would look like the end of the file or an empty write. The file
// is compared after closing, so a late write from a buffer would show too.
TEST_P(RefusalTest, FailsWithoutTouchingTheFile) {
    const RefusalCase& c = GetParam();
    const fs::path path = folder / "f.bin";
    WriteWholeFile(path, Pattern(0, 10));
    UniqueMmio file = Open(path, c.flags);
    ASSERT_NE(file, nullptr);
    char bytes[16] = {'x'};
    const LONG result =
        c.write ? mmioWrite(file.get(), bytes, c.byteCount) : mmioRead(file.get(), bytes, c.byteCount);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Close(file), 0u);
    EXPECT_EQ(ReadWholeFile(path), Pattern(0, 10));
}

// The negative counts use a handle that may both read and write, so only the count can be the
// reason for the refusal.
INSTANTIATE_TEST_SUITE_P(Mmio, RefusalTest,
                         ::testing::Values(RefusalCase{"WriteToReadOnly", MMIO_READ, true, 4},
                                           RefusalCase{"WriteToBufferedReadOnly", MMIO_READ | MMIO_ALLOCBUF,
                                                       true, 4},
                                           RefusalCase{"ReadFromWriteOnly", MMIO_WRITE, false, 4},
                                           RefusalCase{"NegativeWrite", MMIO_READWRITE, true, -1},
                                           RefusalCase{"NegativeRead", MMIO_READWRITE, false, -1}),
                         testsupport::CaseName());

// Calls that return a count or a position give -1. For those that return an error code, any code
// other than 0 will do.
TEST(MmioNullHandle, EveryCallFails) {
    char byte = 0;
    MMCKINFO chunk{};
    EXPECT_EQ(mmioRead(nullptr, &byte, 1), -1);
    EXPECT_EQ(mmioWrite(nullptr, &byte, 1), -1);
    EXPECT_EQ(mmioSeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_NE(mmioDescend(nullptr, &chunk, nullptr, 0), 0u);
    EXPECT_NE(mmioCreateChunk(nullptr, &chunk, 0), 0u);
    EXPECT_NE(mmioAscend(nullptr, &chunk, 0), 0u);
    EXPECT_NE(mmioClose(nullptr, 0), 0u);
}

} // namespace
} // namespace mmiotest
