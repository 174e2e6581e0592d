// What CheckFileInfo and playback make of MP3 frame headers beyond the engine's own files, through
// libRecord.so: a variable rate without a Xing frame reports its mean rate, not its first frame's; a
// free-format stream (bit-rate index 0 in every frame) names no rate and is refused before anything
// divides by one.
#include "CaseNames.h"
#include "EngineHost.h"
#include "Mp3Files.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace mp3dectest {
namespace {

using testsupport::PrintTo;

constexpr int kRate = 44100;
constexpr double kSeconds = 3.0;

// A quiet low tone, then loud noise: a variable-rate encoder starts low and ends high.
std::string QuietThenLoud() {
    const int frames = static_cast<int>(kSeconds * kRate);
    std::vector<std::int16_t> pcm = recordtest::Tone(frames, 2, 300, 200.0, kRate);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    for (std::size_t i = pcm.size() / 2; i < pcm.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(sample(noise));
    }
    return {reinterpret_cast<const char*>(pcm.data()), pcm.size() * sizeof(std::int16_t)};
}

// lame's encoding of the PCM with these options; empty when lame failed.
std::string Lame(const TempFolder& folder, const std::string& name, const std::vector<std::string>& options) {
    const std::string raw = folder.File(name + ".raw");
    const std::string file = folder.File(name);
    recordtest::WriteBytes(raw, QuietThenLoud());
    std::vector<std::string> arguments{"lame", "--quiet", "-r", "--signed", "--little-endian", "-s", "44.1"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {raw, file});
    return RunProgram(arguments) == 0 ? file : std::string();
}

struct RateCase {
    const char* name;
    std::vector<std::string> options;
    int exactKbps; // 0: a variable rate, checked against the file's mean
};

class Mp3MeanRate : public recordtest::EngineHost, public testing::WithParamInterface<RateCase> {};

TEST_P(Mp3MeanRate, CheckFileInfoReportsTheMeanOverTheFrames) {
    const RateCase& c = GetParam();
    const std::string file = Lame(folder_, "rate.mp3", c.options);
    ASSERT_FALSE(file.empty()) << "lame could not encode the test signal";
    TMusicInfo info{};
    ASSERT_EQ(CheckFileInfo(file.c_str(), &info), 1);
    EXPECT_TRUE(boxes_.Texts().empty());
    EXPECT_EQ(info.SampleRate, kRate);
    EXPECT_EQ(info.Channels, 2);
    if (c.exactKbps != 0) {
        EXPECT_EQ(info.BitRate, c.exactKbps);
        return;
    }
    // Every byte is audio (no tags): its bits over its time, give or take the encoder's delay and padding.
    const double meanKbps = double(std::filesystem::file_size(file)) * 8 / kSeconds / 1000;
    EXPECT_NEAR(info.BitRate, meanKbps, meanKbps * 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rates, Mp3MeanRate,
                         testing::Values(RateCase{"Constant", {"-b", "160", "-t"}, 160},
                                         RateCase{"VariableWithXingFrame", {"-V", "2"}, 0},
                                         RateCase{"VariableWithoutXingFrame", {"-V", "2", "-t"}, 0}),
                         testsupport::CaseName());

class Mp3FreeFormat : public recordtest::EngineHost {
protected:
    void SetUp() override {
        EngineHost::SetUp();
        file_ = Lame(folder_, "free.mp3", {"--freeformat", "-b", "128", "-t"});
        ASSERT_FALSE(file_.empty()) << "lame could not encode the test signal";
    }
    std::string Refusal() const { return "Failed to get mp3 information. - " + file_; }

    std::string file_;
};

TEST_F(Mp3FreeFormat, CheckFileInfoRefusesItAndLeavesZeros) {
    TMusicInfo info{};
    EXPECT_EQ(CheckFileInfo(file_.c_str(), &info), 1);
    EXPECT_EQ(info.RecordType, RECORD_TYPE_MP3);
    EXPECT_EQ(info.SampleRate, 0);
    EXPECT_EQ(info.Channels, 0);
    EXPECT_EQ(info.BitRate, 0);
    EXPECT_EQ(info.Duration, 0);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Refusal()});
}

TEST_F(Mp3FreeFormat, PlaybackRefusesItAndEnds) {
    TMusicInfo info{RECORD_TYPE_MP3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(PlayFile(host_.Handle(), file_.c_str(), 0, &info), 1);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !boxes_.Texts().empty(); }, recordtest::WaitMs));
    EXPECT_EQ(StopPlay(), 1);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{Refusal()});
}

} // namespace
} // namespace mp3dectest
