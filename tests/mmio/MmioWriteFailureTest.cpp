// Write failures (a full device, a file size limit) reach the caller through mmioWrite and mmioClose.
#include "CaseNames.h"
#include "MmioTestFiles.h"

#include <csignal>
#include <sys/resource.h>

namespace mmiotest {
namespace {

using namespace win;
namespace fs = std::filesystem;
using testsupport::PrintTo;

// Drives mmio files into two kinds of write failure, a device that refuses every byte and a cap on
// file size, and checks where the error surfaces. Unbuffered files meet the failure inside the
// mmioWrite call, while MMIO_ALLOCBUF files hold bytes back and meet it at a later write or at the
// final flush. In both modes mmioClose must return MMIOERR_CANNOTWRITE, even when later writes
// succeeded. The capped tests also read the file back to check which bytes reached it.
constexpr LONG BlockByteCount = 4096;
const fs::path FullDevice = "/dev/full";

struct FullDeviceCase {
    const char* name;
    DWORD flags;
    int blockCount;          // 4 KiB blocks written before closing
    LONG lastBlockByteCount; // size of the last block
    bool someWriteFails;     // else every failure shows only at close
};

// /dev/full takes no byte: every write fails with ENOSPC, as on a full disk.
class OnFullDevice : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so the suites built on this fixture
    // need no check of their own.
    void SetUp() override {
        if (!fs::exists(FullDevice)) {
            GTEST_SKIP() << FullDevice << " is missing: it stands for a full disk here";
        }
    }
};

class FullDeviceTest : public OnFullDevice, public ::testing::WithParamInterface<FullDeviceCase> {};

TEST_P(FullDeviceTest, FailureIsReportedByWriteOrClose) {
    const FullDeviceCase& c = GetParam();
    UniqueMmio file = Open(FullDevice, c.flags);
    ASSERT_NE(file, nullptr);
    const Bytes block = Pattern(0, BlockByteCount);
    int firstFailure = 0;
    for (int i = 1; i <= c.blockCount; ++i) {
        const LONG count = i == c.blockCount ? c.lastBlockByteCount : BlockByteCount;
        const LONG result = mmioWrite(file.get(), block.data(), count);
        EXPECT_TRUE(result == count || result == -1) << "block " << i << ": " << result;
        // Blocks count from 1, which leaves 0 to mean that no write failed.
        if (result == -1 && firstFailure == 0) {
            firstFailure = i;
        }
    }
    EXPECT_EQ(firstFailure != 0, c.someWriteFails) << "first failure at block " << firstFailure;
    // Close must report the error whether or not a write already did. In BufferedSmallWrite the
    // 100 bytes are accepted into the buffer, so this is the first sign of the failure.
    EXPECT_EQ(Close(file), MMIOERR_CANNOTWRITE);
}

INSTANTIATE_TEST_SUITE_P(
    Mmio, FullDeviceTest,
    ::testing::Values(
        FullDeviceCase{"Unbuffered", MMIO_WRITE, 1, BlockByteCount, true},
        FullDeviceCase{"BufferedSmallWrite", MMIO_CREATE | MMIO_WRITE | MMIO_ALLOCBUF, 1, 100, false},
        FullDeviceCase{"BufferedManyBlocks", MMIO_CREATE | MMIO_WRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF, 64,
                       BlockByteCount, true},
        FullDeviceCase{"BufferedLargeWrite", MMIO_WRITE | MMIO_ALLOCBUF, 1, 1 << 20, true}),
    testsupport::CaseName());

TEST_F(OnFullDevice, ChunkCallsReportTheFailedWrite) {
    UniqueMmio file = Open(FullDevice, MMIO_WRITE);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    EXPECT_EQ(mmioCreateChunk(file.get(), &riff, MMIO_CREATERIFF), MMIOERR_CANNOTWRITE);
    // A created chunk of odd size needs a pad byte and a new size field.
    MMCKINFO data{};
    // Describes a chunk whose data starts at offset 8. With the position moved to 9 it holds 9 - 8
    // = 1 byte, and MMIO_DIRTY makes the ascend write to the file.
    data.dwDataOffset = 8;
    data.dwFlags = MMIO_DIRTY;
    ASSERT_EQ(mmioSeek(file.get(), 9, SEEK_SET), 9);
    EXPECT_EQ(mmioAscend(file.get(), &data, 0), MMIOERR_CANNOTWRITE);
    // A failed ascend must not store the computed size of 1 in the caller's structure.
    EXPECT_EQ(data.cksize, 0u);
}

// Caps the size of files this process may write; writes past it fail with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t byteCount) : limit(RLIMIT_FSIZE, byteCount) {}
    ~FileSizeLimit() { std::signal(SIGXFSZ, savedHandler); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // Must stay declared before limit: members are initialised in declaration order, so SIGXFSZ is
    // ignored before the cap takes effect. Its default action would end the whole test process at
    // the first write past the cap.
    void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ResourceLimit limit;
};

struct LimitCase {
    const char* name;
    DWORD flags;
    // Also the exact size the file must have afterwards. It has to stay below the 163840 bytes
    // that the test writes, or nothing would fail.
    std::size_t limitByteCount;
};

using FileSizeLimitTest = MmioCaseTest<LimitCase>;

TEST_P(FileSizeLimitTest, BytesBeforeTheFailureStayInTheFile) {
    const LimitCase& c = GetParam();
    const fs::path path = folder / "limited.wav";
    const Bytes data = Pattern(0, 40 * BlockByteCount);
    MMRESULT closeResult = 0;
    int failures = 0;
    {
        // Lives only for this block: the close, with its last flush, still runs under the cap, and
        // reading the file back does not.
        const FileSizeLimit limit(c.limitByteCount);
        UniqueMmio file = Open(path, c.flags);
        ASSERT_NE(file, nullptr);
        for (std::size_t offset = 0; offset < data.size(); offset += BlockByteCount) {
            failures += mmioWrite(file.get(), data.data() + offset, BlockByteCount) == -1 ? 1 : 0;
        }
        closeResult = Close(file);
    }
    EXPECT_GT(failures, 0);
    EXPECT_EQ(closeResult, MMIOERR_CANNOTWRITE);
    const Bytes written = ReadWholeFile(path);
    // The block that crosses the cap is kept in part: at 100000, 24 blocks take 98304 bytes and
    // 1696 bytes of the next one stay. Stopping here on a wrong size also keeps std::equal from
    // running past the end of data.
    ASSERT_EQ(written.size(), c.limitByteCount);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), data.begin()))
        << "the bytes that fit must be intact";
}

INSTANTIATE_TEST_SUITE_P(
    Mmio, FileSizeLimitTest,
    ::testing::Values(LimitCase{"Unbuffered", MMIO_CREATE | MMIO_WRITE, 100000},
                      LimitCase{"Buffered", MMIO_CREATE | MMIO_WRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF,
                                100000},
                      LimitCase{"BufferedOnABlockEdge", MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF, 65536}),
    testsupport::CaseName());

struct EarlierFailureCase {
    const char* name;
    DWORD flags;
    LONG farWriteResult;  // a write past the size limit
    LONG nearWriteResult; // the next write, at the start
};

using EarlierFailureTest = MmioCaseTest<EarlierFailureCase>;

TEST_P(EarlierFailureTest, IsStillReportedAtClose) {
    const EarlierFailureCase& c = GetParam();
    const fs::path path = folder / "limited.wav";
    const Bytes bytes = Pattern(0, 10);
    MMRESULT closeResult = 0;
    {
        const FileSizeLimit limit(1000);
        UniqueMmio file = Open(path, MMIO_CREATE | MMIO_WRITE | c.flags);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(mmioSeek(file.get(), 5000, SEEK_SET), 5000);
        EXPECT_EQ(mmioWrite(file.get(), bytes.data(), 10), c.farWriteResult);
        ASSERT_EQ(mmioSeek(file.get(), 0, SEEK_SET), 0);
        EXPECT_EQ(mmioWrite(file.get(), bytes.data(), 10), c.nearWriteResult);
        ASSERT_EQ(mmioSeek(file.get(), 0, SEEK_SET), 0);
        // Unbuffered the three results run -1, 10, 10 and buffered 10, -1, 10: once the far bytes
        // have failed, they must not block the writes that follow.
        EXPECT_EQ(mmioWrite(file.get(), bytes.data(), 10), 10) << "the file itself can still be written";
        closeResult = Close(file);
    }
    EXPECT_EQ(closeResult, MMIOERR_CANNOTWRITE);
    // Exactly 10 bytes: the failed write at 5000 must not have stretched the file.
    EXPECT_EQ(ReadWholeFile(path), bytes);
}

// Buffered, the far bytes fail only when the write at the start pushes them out of the buffer.
INSTANTIATE_TEST_SUITE_P(Mmio, EarlierFailureTest,
                         ::testing::Values(EarlierFailureCase{"Unbuffered", 0, -1, 10},
                                           EarlierFailureCase{"Buffered", MMIO_ALLOCBUF, 10, -1}),
                         testsupport::CaseName());

} // namespace
} // namespace mmiotest
