// The Info frame at the start of an MP3 file: other players show a recording at its recorded length, with
// no encoder delay or padding, also after a continue of the engine's own files and of lame's, and after a
// write that failed.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "Mp3Writer.h"
#include "PeerLengths.h"
#include "mp3/InfoFrame.h"
#include "mp3/OutputFile.h"

#include <gtest/gtest.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

constexpr int kFullScaleHalf = 16384;

// "Info" or "Xing" where LAME puts it in the first frame of a file without a leading tag.
bool OpensWithInfoFrame(const std::string& bytes, int channels, int sampleRate) {
    const bool mpeg1 = sampleRate >= 32000;
    const std::size_t at = 4 + (mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17));
    return bytes.size() > at + 4 && (bytes.compare(at, 4, "Info") == 0 || bytes.compare(at, 4, "Xing") == 0);
}

struct LengthCase {
    const char* name;
    WriterFormat format;
    bool infoFrame; // false: no Info frame fits a frame of this bit rate
};

class Mp3RecordedLength : public testing::TestWithParam<LengthCase> {};

TEST_P(Mp3RecordedLength, PlayersShowThePcmAndNothingElse) {
    const LengthCase& c = GetParam();
    TempFolder dir;
    const std::string file = dir.File("tone.mp3");
    testsupport::MessageBoxRecorder boxes;
    const double seconds = 3.0;
    const std::vector<std::int16_t> pcm = Tone(1000, seconds, c.format.sampleRate, c.format.channels);
    ASSERT_TRUE(RecordFile(file, c.format, pcm));
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_EQ(OpensWithInfoFrame(ReadBytes(file), c.format.channels, c.format.sampleRate), c.infoFrame);
    ExpectConstantBitRateMp3(file, c.format.channels, c.format.sampleRate, c.format.bitRate);
    if (!c.infoFrame) {
        return;
    }
    const auto pcmFrames = static_cast<std::int64_t>(pcm.size()) / c.format.channels;
    EXPECT_EQ(AgreedFrameCount(file), pcmFrames);
    // The tone from the first sample to the last: no leading delay, no trailing padding.
    const Decoded audio = DecodeWithFfmpeg(file);
    EXPECT_GT(PeakOver(audio, 0, 0.002), kFullScaleHalf * 3 / 4);
    EXPECT_GT(PeakOver(audio, seconds - 0.002, seconds), kFullScaleHalf * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Formats, Mp3RecordedLength,
                         testing::Values(LengthCase{"Mono8k32", {1, 8000, 32, 16}, true},
                                         LengthCase{"Stereo11k48", {2, 11025, 48, 16}, true},
                                         LengthCase{"Mono22k64", {1, 22050, 64, 16}, true},
                                         LengthCase{"Stereo44k128", {2, 44100, 128, 16}, true},
                                         LengthCase{"Mono48k320", {1, 48000, 320, 16}, true},
                                         // Too small for LAME's frame: the short form without a seek table.
                                         LengthCase{"Mono8k8", {1, 8000, 8, 16}, true},
                                         LengthCase{"Stereo8k16", {2, 8000, 16, 16}, true},
                                         LengthCase{"Mono11k16", {1, 11025, 16, 16}, true},
                                         LengthCase{"Stereo22k48", {2, 22050, 48, 16}, true},
                                         // 72 bytes a frame hold not even that.
                                         LengthCase{"Stereo8k8", {2, 8000, 8, 16}, false}),
                         testsupport::CaseName());

// A disk that fills in the middle: the frame counts what the file kept.
TEST(Mp3InfoFrameAfterFailure, CountsTheFramesThatTheFileKept) {
    TempFolder dir;
    const std::string file = dir.File("cut.mp3");
    testsupport::MessageBoxRecorder boxes;
    auto writer = MakeWriter(file, {});
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    EXPECT_TRUE(WriteIntoAFillingDisk(*writer, Tone(1000, 3.0, 44100, 2), 20000));
    writer.reset();
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Write Sample To File Failed(Mp3Music::WriteSamples) File too large - " + file});
    const std::string bytes = ReadBytes(file);
    ASSERT_TRUE(OpensWithInfoFrame(bytes, 2, 44100));
    const FrameWalk walk = WalkFrames(bytes, 0, bytes.size());
    EXPECT_TRUE(walk.contiguous);
    // All frames but the Info frame, each of 1152 samples, less LAME's delay and that of the decoder.
    const auto expected = static_cast<std::int64_t>(walk.frames - 1) * 1152 - 576 - 529;
    EXPECT_NEAR(AgreedFrameCount(file), expected, 1152);
}

enum class Origin { Engine, LameConstant, LameVariable, VbriHeader };

struct ContinueCase {
    const char* name;
    Origin origin;
    ContinueAt at;
    double keptSeconds; // of the old 3 s
    WriterFormat format = {};
};

class Mp3ContinuedLength : public testing::TestWithParam<ContinueCase> {};

// The old file: 3 s of 1 kHz, from the engine or from lame.
std::string MakeOldFile(const std::string& file, Origin origin, const WriterFormat& format) {
    const std::vector<std::int16_t> pcm = Tone(1000, 3.0, format.sampleRate, format.channels);
    switch (origin) {
    case Origin::LameConstant:
        return LameFile(file, pcm, format.sampleRate, format.channels,
                        "-b " + std::to_string(format.bitRate));
    case Origin::LameVariable:
        return LameFile(file, pcm, format.sampleRate, format.channels, "-V 2");
    case Origin::Engine:
    case Origin::VbriHeader:
        break;
    }
    if (!RecordFile(file, format, pcm)) {
        return {};
    }
    if (origin == Origin::VbriHeader) {
        // The other encoders' header sits where LAME's does in a 44.1 kHz stereo frame.
        std::string bytes = ReadBytes(file);
        bytes.replace(36, 4, "VBRI");
        recordtest::WriteBytes(file, bytes);
    }
    return file;
}

TEST_P(Mp3ContinuedLength, TheFrameDescribesTheWholeFile) {
    const ContinueCase& c = GetParam();
    TempFolder dir;
    testsupport::MessageBoxRecorder boxes;
    const std::string file = MakeOldFile(dir.File("old.mp3"), c.origin, c.format);
    const int rate = c.format.sampleRate;
    ASSERT_FALSE(file.empty()) << "the old file could not be made";

    const double newSeconds = 2.0;
    auto writer = MakeContinuingWriter(file, c.format, c.at);
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    EXPECT_TRUE(WriteAll(*writer, Tone(500, newSeconds, rate, c.format.channels), 4096));
    EXPECT_EQ(writer->CloseWriter(), win::TRUE);
    writer.reset();
    EXPECT_TRUE(boxes.Texts().empty());

    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.compare(36, 4, "VBRI"), 0) << "no header stays that tells the old length";
    EXPECT_TRUE(WalkFrames(bytes, 0, bytes.size()).contiguous);
    const double seconds = double(AgreedFrameCount(file)) / rate;
    // The joint holds the old padding and the new delay, and a middle cut rounds down to a frame.
    EXPECT_GE(seconds, c.keptSeconds + newSeconds - 0.03);
    EXPECT_LE(seconds, c.keptSeconds + newSeconds + 2 * EncoderSlackSeconds(rate));
}

INSTANTIATE_TEST_SUITE_P(
    Origins, Mp3ContinuedLength,
    testing::Values(ContinueCase{"EngineAtTheEnd", Origin::Engine, {3000, 3000}, 3.0},
                    ContinueCase{"EngineInTheMiddle", Origin::Engine, {1500, 3000}, 1.5},
                    ContinueCase{"EngineAtZero", Origin::Engine, {0, 3000}, 0},
                    ContinueCase{"LameConstantAtTheEnd", Origin::LameConstant, {3000, 3000}, 3.0},
                    ContinueCase{"LameConstantInTheMiddle", Origin::LameConstant, {2000, 3000}, 2.0},
                    ContinueCase{"LameVariableAtTheEnd", Origin::LameVariable, {3000, 3000}, 3.0},
                    ContinueCase{"VbriHeaderAtTheEnd", Origin::VbriHeader, {3000, 3000}, 3.0},
                    ContinueCase{
                        "EngineShortFrameInTheMiddle", Origin::Engine, {2000, 3000}, 2.0, {1, 8000, 16, 16}}),
    testsupport::CaseName());

// Made true for the frames that lame wrote, lame's own frame comes out as lame wrote it: counts, seek table,
// delay and padding, music length and both checksums.
class Mp3LameFrameRewrite : public testing::TestWithParam<const char*> {};

TEST_P(Mp3LameFrameRewrite, GivesBackLamesOwnFrame) {
    TempFolder dir;
    const std::string file = LameFile(dir.File("lame.mp3"), Tone(1000, 3.0, 44100, 2), 44100, 2, GetParam());
    ASSERT_FALSE(file.empty());
    const std::string before = ReadBytes(file);
    const auto delayPadding = [](const std::string& bytes) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[36 + 141 + i]); };
        return std::pair(byte(0) << 4 | byte(1) >> 4, (byte(1) & 0x0F) << 8 | byte(2));
    };
    const auto [delay, padding] = delayPadding(before);
    ASSERT_EQ(delay, 576);
    // A damaged frame: every field that the rewrite owns is zeroed.
    std::string damaged = before;
    std::fill(damaged.begin() + 36 + 8, damaged.begin() + 36 + 116, '\0');
    std::fill(damaged.begin() + 36 + 148, damaged.begin() + 36 + 156, '\0');
    recordtest::WriteBytes(file, damaged);
    {
        COutputFile output;
        output.Open(file, COutputFile::TOpenMode::OpenExisting);
        const std::optional<TInfoFrame> info = FindInfoFrame(output, {0, output.Length()});
        ASSERT_TRUE(info.has_value());
        RewriteInfoFrame(output, *info, output.Length(), {delay, padding});
        output.Close();
    }
    const std::string after = ReadBytes(file);
    EXPECT_EQ(after.substr(0, 1024), before.substr(0, 1024));
    EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(LameFiles, Mp3LameFrameRewrite, testing::Values("-b 128", "-V 2"),
                         [](const auto& testInfo) { return testInfo.index == 0 ? "Constant" : "Variable"; });

} // namespace
} // namespace mp3test
