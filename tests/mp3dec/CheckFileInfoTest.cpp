// CheckFileInfo of MP3 files through libRecord.so, bound as the program binds it: the library finds the
// decoder component beside itself by absolute path and reports each file's format and exact length.
#include "CaseNames.h"
#include "EngineHost.h"
#include "Mp3Files.h"

namespace mp3dectest {
namespace {

using testsupport::PrintTo;

// Encodes a tone, passes the file's path to CheckFileInfo and compares the TMusicInfo it fills in
// with the tone's own figures. CheckFileInfo returns 1 for a refused file too, so the result code
// alone does not show success: the filled fields and the recorded message boxes do.
class CheckMp3FileInfo : public recordtest::EngineHost, public testing::WithParamInterface<TToneCase> {};

TEST_P(CheckMp3FileInfo, ReportsFormatAndLength) {
    const TTone& tone = GetParam().tone;
    const TMp3File file = MakeMp3(folder_, "info.mp3", tone);
    ASSERT_FALSE(file.Path.empty()) << "ffmpeg could not encode the test tone";
    TMusicInfo info{};
    ASSERT_EQ(CheckFileInfo(file.Path.c_str(), &info), 1);
    EXPECT_EQ(info.RecordType, RECORD_TYPE_MP3);
    EXPECT_EQ(info.SampleRate, tone.SampleRate);
    EXPECT_EQ(info.Channels, tone.Channels);
    if (tone.Kind == Rate::Constant) {
        EXPECT_EQ(info.BitRate, tone.BitRateKbps);
    } else {
        // A variable rate has no nominal figure in the tone to compare with, so this is only a
        // lower bound.
        EXPECT_GT(info.BitRate, 8);
    }
    // Exact, with no allowance for encoder padding: the Variable case has 2.5 * 22050 = 55125
    // samples per channel, and 55125 * 1000 / 22050 gives 2500 ms.
    EXPECT_EQ(info.Duration, tone.LengthMs());
    EXPECT_TRUE(boxes_.Texts().empty());
}

const TToneCase InfoCases[] = {
    {"Constant", {.BitRateKbps = 192}},
    {"Variable", {.SampleRate = 22050, .Channels = 1, .Kind = Rate::Variable, .Seconds = 2.5}},
    {"Tagged", {.BitRateKbps = 128, .Id3Tags = true}},
};
INSTANTIATE_TEST_SUITE_P(Files, CheckMp3FileInfo, testing::ValuesIn(InfoCases), testsupport::CaseName());

class Mp3Engine : public recordtest::EngineHost {};

TEST_F(Mp3Engine, CheckFileInfoOfANonMp3ReportsAndLeavesZeros) {
    const std::string path = folder_.File("noise.mp3");
    recordtest::WriteBytes(path, std::string(5000, 'z'));
    TMusicInfo info{};
    EXPECT_EQ(CheckFileInfo(path.c_str(), &info), 1);
    EXPECT_EQ(info.SampleRate, 0);
    EXPECT_EQ(info.Duration, 0);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Failed to get mp3 information. - " + path});
}

} // namespace
} // namespace mp3dectest
