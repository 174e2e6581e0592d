// Real sound into WMA: libRecord.so, bound as the program binds it, records the monitor of the private
// server's test sink while a 1 kHz tone at -6 dBFS plays into it; ffprobe, ffmpeg and CheckFileInfo check
// the files.
#include "EngineHost.h"
#include "SoundCheck.h"
#include "WmTestSupport.h"
#include "WmaTestFiles.h"

#include <chrono>
#include <cstdlib>

namespace {

using namespace recordtest;
using Clock = std::chrono::steady_clock;

struct RecordCase {
    const char* name;
    std::int32_t sampleRate;
    std::int32_t channels;
    std::int32_t kilobits;
};

class WmaRecordSound : public EngineHost, public testing::WithParamInterface<RecordCase> {
protected:
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP()
                << "PULSE_SERVER is not set: run through scripts/test.sh, which starts a private server";
        }
        EngineHost::SetUp();
        const std::string probe = folder_.File("probe.wma");
        ASSERT_TRUE(wmatest::WriteToneFile(probe, 22050, 1, 32, 1.0));
        TMusicInfo info{};
        CheckFileInfo(probe.c_str(), &info);
        if (info.SampleRate == 0 && boxes_.Texts().empty()) {
            GTEST_SKIP() << "libRecord.so makes no CWmaMusic yet (record/MusicFactory.cpp)";
        }
        player_ = std::make_unique<TonePlayer>(folder_.File("tone.raw"));
        ASSERT_TRUE(player_->Running());
    }
    void TearDown() override {
        EngineHost::TearDown();
        player_.reset();
    }
    std::unique_ptr<TonePlayer> player_;
};

TEST_P(WmaRecordSound, RecordsTheToneWithItsDurationAndBitRate) {
    const RecordCase& c = GetParam();
    TRecordParams params = CdParams(RECORD_TYPE_WMA);
    params.SampleRate = c.sampleRate;
    params.Channels = c.channels;
    params.BitRate = c.kilobits;
    const std::string file = folder_.File("recorded.wma");
    // A throw-away recording first, so that the real one starts inside the tone.
    ASSERT_EQ(Start(params, folder_.File("warm-up.wma"), 0, 0, 0, TestSinkMonitor()), 1);
    ASSERT_TRUE(PumpUntilLevels(20));
    ASSERT_TRUE(StopAndClose());
    host_.ClearLevels();

    const auto started = Clock::now();
    ASSERT_EQ(Start(params, file, 0, 0, 0, TestSinkMonitor()), 1);
    testsupport::PumpFor(3000);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_TRUE(StopAndClose());
    EXPECT_TRUE(boxes_.Texts().empty());

    const std::string probe =
        wmtest::CommandOutput("ffprobe -v error -show_entries "
                              "format=duration:stream=bit_rate,sample_rate,channels -of default=nw=1 '" +
                              file + "'");
    EXPECT_NEAR(wmtest::NumberAfter(probe, "duration"), seconds, 0.05 + 1024.0 / c.sampleRate) << probe;
    EXPECT_NEAR(wmtest::NumberAfter(probe, "bit_rate"), c.kilobits * 1000.0, c.kilobits * 50.0) << probe;
    EXPECT_EQ(wmtest::NumberAfter(probe, "sample_rate"), c.sampleRate);
    EXPECT_EQ(wmtest::NumberAfter(probe, "channels"), c.channels);

    const std::string raw = folder_.File("decoded.raw");
    wmtest::CommandOutput("ffmpeg -v error -y -i '" + file + "' -f s16le '" + raw + "'");
    const std::string bytes = ReadBytes(raw);
    const auto decoded = wmtest::AsSamples(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_NEAR(wmtest::ToneLevel(decoded, c.channels, c.sampleRate, 0, c.sampleRate / 1000), 0.5, 0.1);
    EXPECT_NEAR(wmtest::ToneLevel(decoded, c.channels, c.sampleRate, 0, decoded.size() / c.channels), 0.5,
                0.05);

    TMusicInfo info{};
    EXPECT_EQ(CheckFileInfo(file.c_str(), &info), 1);
    EXPECT_EQ(info.RecordType, RECORD_TYPE_WMA);
    EXPECT_EQ(info.SampleRate, c.sampleRate);
    EXPECT_EQ(info.Channels, c.channels);
    EXPECT_EQ(info.BitRate, c.kilobits);
    EXPECT_NEAR(info.Duration, wmtest::NumberAfter(probe, "duration") * 1000, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, WmaRecordSound,
                         testing::Values(RecordCase{"Stereo44100At128", 44100, 2, 128},
                                         RecordCase{"Mono22050At32", 22050, 1, 32}),
                         CaseName());

} // namespace
