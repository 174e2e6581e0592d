// Continuing an MP3 file: where the new frames go, that they join whole old frames, and that the tags
// before and after the audio stay.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "Mp3TestSupport.h"
#include "Mp3Writer.h"

#include <gtest/gtest.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

constexpr double kOldSeconds = 2.0;
constexpr double kNewSeconds = 1.0;
// Old and new audio differ in pitch, so a measured tone tells which recording a stretch of the
// result came from.
constexpr double kOldHz = 1000;
constexpr double kNewHz = 500;

struct ContinueCase {
    const char* name;
    bool tagged;
    // The position comes first, then the old length, both in milliseconds: {1234, 2000} continues
    // at 0.617 of the two old seconds.
    ContinueAt at;
    double jointSeconds; // where the old tone ends in the result
};

class Mp3Continue : public testing::TestWithParam<ContinueCase> {};

struct TagBounds {
    std::size_t leading = 0;  // bytes of the ID3v2 tag at the start
    std::size_t trailing = 0; // bytes of the ID3v1 tag at the end
};

TagBounds FindTags(const std::string& bytes) {
    TagBounds tags;
    if (bytes.starts_with("ID3") && bytes.size() >= 10) {
        const auto size = [&](std::size_t i) {
            // Through unsigned char, or a byte from 0x80 up could turn into a huge size.
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[i]));
        };
        // The reverse of a sync-safe size, plus the ten header bytes that it leaves out: 00 00 02
        // 2C gives 10 + 300.
        tags.leading = 10 + (size(6) << 21 | size(7) << 14 | size(8) << 7 | size(9));
    }
    if (bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0) {
        tags.trailing = 128;
    }
    return tags;
}

TEST_P(Mp3Continue, JoinsWholeFramesAndKeepsTheTags) {
    const ContinueCase& c = GetParam();
    TempFolder dir;
    const std::string file = dir.File("continued.mp3");
    testsupport::MessageBoxRecorder boxes;
    ASSERT_TRUE(RecordFile(file, {}, Tone(kOldHz, kOldSeconds, 44100, 2)));
    if (c.tagged) {
        // One SetSongInfo puts both tags on the file, ID3v2 in front and ID3v1 behind, as the two
        // assertions below confirm.
        CMp3Music tagger(file.c_str());
        tagger.MusicAttributes.TagInfo.Title = "Old Title";
        tagger.MusicAttributes.TagInfo.Artist = "Old Artist";
        tagger.SetSongInfo();
    }
    // Read after the tagging and before the writer opens the file, since this copy is the
    // reference for both tags.
    const std::string before = ReadBytes(file);
    const TagBounds oldTags = FindTags(before);
    // If a tagged case had no tags, the comparisons further down would cover zero bytes and pass
    // without proving anything.
    ASSERT_EQ(oldTags.leading > 0, c.tagged);
    ASSERT_EQ(oldTags.trailing > 0, c.tagged);

    auto writer = MakeContinuingWriter(file, {}, c.at);
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    EXPECT_TRUE(WriteAll(*writer, Tone(kNewHz, kNewSeconds, 44100, 2), 4096));
    EXPECT_EQ(writer->CloseWriter(), win::TRUE);
    // The writer is destroyed before the file is read, so the bytes checked are the final ones.
    writer.reset();
    EXPECT_TRUE(boxes.Texts().empty());

    const std::string after = ReadBytes(file);
    const TagBounds newTags = FindTags(after);
    ASSERT_EQ(newTags.leading, oldTags.leading);
    ASSERT_EQ(newTags.trailing, oldTags.trailing);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + oldTags.leading, after.begin()))
        << "the leading tag is untouched";
    EXPECT_TRUE(std::equal(before.end() - oldTags.trailing, before.end(), after.end() - newTags.trailing))
        << "the trailing tag follows the new frames";
    // The walk covers only what lies between the tags, as tag bytes are no frames and would break
    // the chain.
    const FrameWalk walk = WalkFrames(after, newTags.leading, after.size() - newTags.trailing);
    EXPECT_TRUE(walk.contiguous) << "whole frames only, also at the joint";
    // A single entry means that old and new frames share one bit rate.
    EXPECT_EQ(walk.bitRates, std::vector<int>{128});
    if (c.tagged) {
        EXPECT_EQ(Probe(file, "format_tags=title"), "Old Title");
    }

    const Decoded audio = DecodeMp3(file);
    EXPECT_EQ(audio.messages, "");
    // Each part carries up to one encoder delay and one padded frame; the cut rounds down to a frame.
    const double expected = c.jointSeconds + kNewSeconds;
    // A frame of 1152 samples at 44100 Hz lasts 0.026 s, so 0.03 allows for the one that a cut
    // inside it loses.
    EXPECT_GE(audio.Seconds(), expected - 0.03);
    EXPECT_LE(audio.Seconds(), expected + 2 * EncoderSlackSeconds(44100));
    // Cases that start over at zero have no old tone. The shortest other joint, 0.5 s, still
    // leaves 0.1 to 0.4 s to measure.
    if (c.jointSeconds > 0.3) {
        EXPECT_NEAR(ToneHz(audio, 0.1, c.jointSeconds - 0.1), kOldHz, 5);
    }
    // Measured back from the end, because delay and padding at the joint shift where the new tone
    // begins; the margins keep both edges out.
    EXPECT_NEAR(ToneHz(audio, audio.Seconds() - kNewSeconds + 0.15, audio.Seconds() - 0.1), kNewHz, 5);
}

// Positions outside the old audio are brought to its nearest end: 5000 of 2000 appends, -100
// starts at zero. With an old length of zero or less there is no proportion to work out, and the
// new audio is appended.
INSTANTIATE_TEST_SUITE_P(
    Positions, Mp3Continue,
    testing::Values(ContinueCase{"AtTheEnd", false, {2000, 2000}, kOldSeconds},
                    ContinueCase{"AtTheEndTagged", true, {2000, 2000}, kOldSeconds},
                    ContinueCase{"InTheMiddleTagged", true, {1000, 2000}, kOldSeconds / 2},
                    ContinueCase{"InTheMiddle", false, {500, 2000}, kOldSeconds / 4},
                    ContinueCase{"InsideAFrameTagged", true, {1234, 2000}, kOldSeconds * 0.617},
                    ContinueCase{"PastTheEndTagged", true, {5000, 2000}, kOldSeconds},
                    ContinueCase{"AtZeroTagged", true, {0, 2000}, 0},
                    ContinueCase{"BeforeZero", false, {-100, 2000}, 0},
                    ContinueCase{"UnknownOldLengthTagged", true, {1000, 0}, kOldSeconds},
                    ContinueCase{"NegativeOldLength", false, {1000, -5}, kOldSeconds}),
    testsupport::CaseName());

// A write that fails while continuing (the disk was full for a moment) stops the new audio, but the old
// file's trailing tag still goes back after the frames at the close.
TEST(Mp3ContinueFailure, TheTrailingTagReturnsAfterAFailedWrite) {
    TempFolder dir;
    const std::string file = dir.File("continued.mp3");
    testsupport::MessageBoxRecorder boxes;
    ASSERT_TRUE(RecordFile(file, {}, Tone(kOldHz, kOldSeconds, 44100, 2)));
    CMp3Music tagger(file.c_str());
    tagger.MusicAttributes.TagInfo.Title = "Old Title";
    tagger.SetSongInfo();
    const std::string before = ReadBytes(file);
    const TagBounds tags = FindTags(before);
    // The test is about this tag, so it has to exist before the failure.
    ASSERT_GT(tags.trailing, 0u);

    auto writer = MakeContinuingWriter(file, {}, {2000, 2000});
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    // One second at 128 kbit/s is about 16000 bytes, so a limit 5000 above the old size is reached
    // partway through the new audio.
    EXPECT_TRUE(WriteIntoAFillingDisk(*writer, Tone(kNewHz, kNewSeconds, 44100, 2), before.size() + 5000));
    // The test does not call CloseWriter itself; the tag has to be back once the writer is gone.
    writer.reset();
    // One box for the whole failure, however many buffers were still to come.
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Write Sample To File Failed(Mp3Music::WriteSamples) File too large - " + file});

    const std::string after = ReadBytes(file);
    ASSERT_EQ(FindTags(after).trailing, tags.trailing);
    EXPECT_TRUE(std::equal(before.end() - tags.trailing, before.end(), after.end() - tags.trailing));
    // Growth shows that the frames written before the failure were kept and not rolled back.
    EXPECT_GT(after.size(), before.size());
    // A frame that the failure cut off must not remain between the last whole frame and the tag.
    EXPECT_TRUE(WalkFrames(after, tags.leading, after.size() - tags.trailing).contiguous);
    EXPECT_EQ(DecodeMp3(file).messages, "");
    EXPECT_EQ(Probe(file, "format_tags=title"), "Old Title");
}

} // namespace
} // namespace mp3test
