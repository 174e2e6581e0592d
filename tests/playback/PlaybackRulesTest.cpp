// The player's arithmetic and its map: the pacing of the reader, the output format, PlaybackMap and the
// refusal of blocks that cannot be played. The open error texts are checked through PlayFile.
#include "CaseNames.h"
#include "RecordTestFiles.h"
#include "playback/PlaybackMap.h"
#include "playback/PlaybackMusic.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using testsupport::PrintTo;

// The queued time is QueuedBytes * 1000 / (Channels * Bits / 8 * Rate), rounded down to whole
// milliseconds.
struct TPaceCase {
    std::string name;
    std::int64_t QueuedBytes;
    std::int64_t BlockBytes;
    std::int32_t Channels, Bits, Rate;
    // What the queue holds beyond the part that must stay: the larger of 1000 ms and one block's
    // time plus 500 ms. It is 0 when the queue holds no more than that.
    std::int64_t SleepMs;
};

class Pacing : public testing::TestWithParam<TPaceCase> {};

TEST_P(Pacing, SleepsForWhatLiesBeyondOneSecondOrOneBlockAndAMargin) {
    const TPaceCase& c = GetParam();
    EXPECT_EQ(PlaybackSleepMs(c.QueuedBytes, c.BlockBytes, c.Channels, c.Bits, c.Rate), c.SleepMs);
}

// Six blocks of CD stereo are 196608 bytes at 176400 bytes per second, so 1114 ms, and 114 ms lie
// beyond the second. One ms is 176.4 bytes there, so 177 extra bytes are needed to reach 1001 ms.
// At 8000 Hz mono a block lasts 2048 ms: two give 4096 ms, of which 2048 + 500 stay queued,
// leaving 1548. The large queue times 1000 is about 21 billion, beyond 32 bits. The last three
// cases would divide by zero if the format were not checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    testing::Values(TPaceCase{"FiveBlocksAre928msNoSleep", 5 * 32768, 32768, 2, 16, 44100, 0},
                    TPaceCase{"SixBlocksAre1114msSleep114", 6 * 32768, 32768, 2, 16, 44100, 114},
                    TPaceCase{"ExactlyOneSecondNoSleep", 176400, 32768, 2, 16, 44100, 0},
                    TPaceCase{"OneMsMoreSleeps1", 176400 + 177, 32768, 2, 16, 44100, 1},
                    TPaceCase{"MonoEightBitTwoSeconds", 44100, 4096, 1, 8, 22050, 1000},
                    // Blocks that last longer than the margin leaves of one second: one block and the
                    // margin stay queued, where one second would let the queue run dry.
                    TPaceCase{"OneLongBlockNoSleep", 32768, 32768, 1, 16, 8000, 0},
                    TPaceCase{"TwoBlocksAt8000Mono", 2 * 32768, 32768, 1, 16, 8000, 1548},
                    TPaceCase{"TwoBlocksAt11025Mono", 2 * 32768, 32768, 1, 16, 11025, 986},
                    TPaceCase{"TwoBlocksAt22050Mono", 2 * 32768, 32768, 1, 16, 22050, 243},
                    // Two minutes queued: the product needs 64 bits.
                    TPaceCase{"LargeQueueIn64Bits", 16 * 32768 * 40, 32768, 2, 16, 44100, 117886},
                    TPaceCase{"NoChannels", 6 * 32768, 32768, 0, 16, 44100, 0},
                    TPaceCase{"NoBits", 6 * 32768, 32768, 2, 0, 44100, 0},
                    TPaceCase{"NoRate", 6 * 32768, 32768, 2, 16, 0, 0}),
    testsupport::CaseName());

// BlockAlign is the size of one frame, Channels * Bits / 8, and AvgBytesPerSec is that times Rate.
// Stereo at 24 bits gives 6 bytes, and 6 * 48000 = 288000.
struct TFormatCase {
    std::string name;
    std::int32_t Channels, Bits, Rate;
    win::WORD BlockAlign;
    win::DWORD AvgBytesPerSec;
};

class OutputFormat : public testing::TestWithParam<TFormatCase> {};

TEST_P(OutputFormat, TakesTheReadersFormat) {
    const TFormatCase& c = GetParam();
    TMusicAttributes attributes;
    attributes.Channels = c.Channels;
    attributes.BitsPerSample = c.Bits;
    attributes.SampleRate = c.Rate;
    const win::WAVEFORMATEX format = PlaybackFormat(attributes);
    EXPECT_EQ(format.wFormatTag, win::WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, c.Channels);
    EXPECT_EQ(format.wBitsPerSample, c.Bits);
    // The reader's rate is signed and the output's is unsigned, hence the cast before they are
    // compared.
    EXPECT_EQ(format.nSamplesPerSec, static_cast<win::DWORD>(c.Rate));
    EXPECT_EQ(format.nBlockAlign, c.BlockAlign);
    EXPECT_EQ(format.nAvgBytesPerSec, c.AvgBytesPerSec);
    EXPECT_EQ(format.cbSize, 18);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFormat,
                         testing::Values(TFormatCase{"CdStereo", 2, 16, 44100, 4, 176400},
                                         TFormatCase{"Mono8Bit", 1, 8, 22050, 1, 22050},
                                         TFormatCase{"Stereo24Bit", 2, 24, 48000, 6, 288000}),
                         testsupport::CaseName());

// Distinct handles and players; the map only compares them.
win::HWAVEOUT Device(std::uintptr_t n) {
    // The handle is a made-up number and must never reach a wave function. Start n at 1: 0 would
    // give a null handle.
    return reinterpret_cast<win::HWAVEOUT>(n * 16);
}
// No player lives at this address, so it must not be dereferenced. With n from 1 it also differs
// from the nullptr that Find returns for an unknown key.
CPlaybackMusic* Player(std::uintptr_t n) {
    return reinterpret_cast<CPlaybackMusic*>(n * 32);
}

TEST(PlaybackMapTable, RemovingTheFirstOfTwoLeavesTheSecondFoundByItsKey) {
    CPlaybackMap map;
    ASSERT_TRUE(map.Add(Device(1), Player(1)));
    ASSERT_TRUE(map.Add(Device(2), Player(2)));
    map.Remove(Device(1));
    EXPECT_EQ(map.Find(Device(1)), nullptr);
    EXPECT_EQ(map.Find(Device(2)), Player(2));
    map.Remove(Device(2));
    EXPECT_TRUE(map.Empty());
}

// Add accepts a key that is already present and keeps both entries in order. Remove takes out one
// entry, not all of that key, so Player(3) comes to light once Player(1) is gone.
TEST(PlaybackMapTable, FindAndRemoveTakeTheFirstEntryOfAKey) {
    CPlaybackMap map;
    ASSERT_TRUE(map.Add(Device(1), Player(1)));
    ASSERT_TRUE(map.Add(Device(2), Player(2)));
    ASSERT_TRUE(map.Add(Device(1), Player(3)));
    EXPECT_EQ(map.Find(Device(1)), Player(1));
    map.Remove(Device(1));
    EXPECT_EQ(map.Find(Device(1)), Player(3));
    EXPECT_EQ(map.Find(Device(2)), Player(2));
}

TEST(PlaybackMapTable, UnknownKeysFindNothingAndRemoveNothing) {
    CPlaybackMap map;
    EXPECT_EQ(map.Find(Device(1)), nullptr);
    // Removing from an empty map must do nothing; the removal of Device(3) below checks the same
    // for a map that holds another key.
    map.Remove(Device(1));
    ASSERT_TRUE(map.Add(Device(2), Player(2)));
    map.Remove(Device(3));
    EXPECT_EQ(map.Find(Device(2)), Player(2));
}

struct TRefusalCase {
    std::string name;
    std::int32_t Channels, Bits, Rate;
};

class RefusedBlock : public testing::TestWithParam<TRefusalCase> {};

// A player whose device is not open takes nothing: no queue grows and nothing waits.
TEST_P(RefusedBlock, WithoutAnOpenDeviceAtOnce) {
    const TRefusalCase& c = GetParam();
    // The player is used directly, without StartPlayback, so no step has opened a device for it.
    CPlaybackMusic player(nullptr);
    player.MusicAttributes.Channels = c.Channels;
    player.MusicAttributes.BitsPerSample = c.Bits;
    player.MusicAttributes.SampleRate = c.Rate;
    const char block[4096] = {};
    // The call runs on the test's own thread, so a wait for queue space would hang the test here
    // instead of returning FALSE.
    EXPECT_EQ(player.WriteSamples(block, sizeof block), win::FALSE);
    // A refused block must leave both counters untouched, since no buffer will come back to lower
    // them again.
    EXPECT_EQ(player.BuffersOut.load(), 0);
    EXPECT_EQ(player.QueuedBytes.load(), 0);
}

// A valid format is refused too, which shows that the closed device is reason enough. The zero
// formats would make a calculation of the block's duration divide by zero.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedBlock,
                         testing::Values(TRefusalCase{"FormatKnown", 2, 16, 44100},
                                         TRefusalCase{"FormatZero", 0, 0, 0},
                                         TRefusalCase{"NoChannels", 0, 16, 44100}),
                         testsupport::CaseName());

} // namespace
