// CWmaMusic as a recording's writer: time stamps counted from the PCM, the finished file, and failures.
#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "WmTestSupport.h"
#include "wma/WmaMusic.h"
#include "WmaTestFiles.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

// The tests take CWmaMusic through a recording's order of calls: Configure, InitWriter,
// WriteSamples, CloseWriter. Configure comes first because InitWriter works from those attributes.
// Results are read back by a second CWmaMusic, so format and duration come from the finished file,
// while SampleTime and the interface members are checked on the writer itself. Failures are
// recognised by the return value and by the texts collected in boxes_.
class WmaWriterTest : public testing::Test {
protected:
    void Configure(CWmaMusic& music, int rate, int channels, int kilobits) {
        music.MusicAttributes.SampleRate = rate;
        music.MusicAttributes.Channels = channels;
        music.MusicAttributes.BitsPerSample = 16;
        music.MusicAttributes.BitRate = kilobits;
    }
    testsupport::MessageBoxRecorder boxes_;
    recordtest::TempFolder folder_;
};

TEST_F(WmaWriterTest, TimeStampsAdvanceByTheRoundedDurationOfEachBlock) {
    const std::string file = folder_.File("out.wma");
    CWmaMusic music(file.c_str());
    Configure(music, 44100, 2, 128);
    ASSERT_EQ(music.InitWriter(), TRUE);
    // 44100 frames * 2 channels * 2 bytes = 176400.
    EXPECT_EQ(music.BytesPerSecond, 176400);
    EXPECT_EQ(music.SampleTime, 0);
    const auto tone = wmtest::Tone(1024, 2, 44100, 0.5); // 4096 bytes
    ASSERT_EQ(music.WriteSamples(tone.data(), 4096), TRUE);
    EXPECT_EQ(music.SampleTime, 232'200);                // 232,199.55 rounded
    ASSERT_EQ(music.WriteSamples(tone.data(), 0), TRUE); // an empty block changes nothing
    EXPECT_EQ(music.SampleTime, 232'200);
    for (int block = 1; block < 1000; ++block) {
        music.WriteSamples(tone.data(), 4096);
    }
    // Each block's duration is rounded before it is added: 1000 * 232,200. Computed from all the
    // bytes at once it would be 232,199,546, so the rounding adds about 45 microseconds over 23
    // seconds.
    EXPECT_EQ(music.SampleTime, 232'200'000);
    ASSERT_EQ(music.CloseWriter(), TRUE);
    // A single interface still held after CloseWriter makes the whole expression true and fails
    // the check.
    EXPECT_FALSE(music.Writer || music.WriterAdvanced || music.FileSink || music.FileSink2 || music.Profile);
    EXPECT_TRUE(boxes_.Texts().empty());

    CWmaMusic info(file.c_str());
    ASSERT_EQ(info.GetMusicInfo(), TRUE);
    EXPECT_EQ(info.MusicAttributes.SampleRate, 44100);
    EXPECT_EQ(info.MusicAttributes.Channels, 2);
    EXPECT_EQ(info.MusicAttributes.BitsPerSample, 16);
    EXPECT_EQ(info.MusicAttributes.BitRate, 128);
    // 1000 blocks of 1024 frames at 44100 Hz last about 23,220 ms.
    EXPECT_NEAR(double(info.MusicAttributes.DurationMs), 1000 * 1024 * 1000.0 / 44100, 1.0);
    EXPECT_EQ(info.MusicAttributes.RemainingMs, info.MusicAttributes.DurationMs);
}

TEST_F(WmaWriterTest, ContinueExistingStillWritesTheFileAnewAndARecordingWritesNoTag) {
    const std::string file = folder_.File("out.wma");
    ASSERT_TRUE(wmatest::WriteToneFile(file, 22050, 1, 32, 3.0));
    CWmaMusic music(file.c_str());
    Configure(music, 22050, 1, 32);
    // These three fields ask to continue a 3000 ms file at 1000 ms. One second is then written, so
    // the expected 1000 ms rules out both a continued file of 2000 ms and an old one kept at 3000
    // ms.
    music.ContinueExisting = 1;
    music.PositionMs = 1000;
    music.OldLengthMs = 3000;
    ASSERT_EQ(music.InitWriter(), TRUE);
    const auto tone = wmtest::Tone(22050, 1, 22050, 0.5);
    music.WriteSamples(tone.data(), tone.size() * 2);
    ASSERT_EQ(music.CloseWriter(), TRUE);
    CWmaMusic info(file.c_str());
    ASSERT_EQ(info.GetMusicInfo(), TRUE);
    EXPECT_NEAR(double(info.MusicAttributes.DurationMs), 1000.0, 1.0);
    EXPECT_FALSE(wmatest::GetAttribute(file, u"Title"));
    EXPECT_FALSE(wmatest::GetAttribute(file, u"WM/Genre"));
}

TEST_F(WmaWriterTest, AFileThatCannotBeCreatedIsReported) {
    const std::string file = folder_.File("no/such/folder/out.wma");
    CWmaMusic music(file.c_str());
    Configure(music, 44100, 2, 128);
    EXPECT_EQ(music.InitWriter(), FALSE);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Open Write File Failed. - " + file});
    // A failed InitWriter must not leave a half-built writer or its profile behind.
    EXPECT_FALSE(music.Writer || music.Profile);
}

TEST_F(WmaWriterTest, AWriterDestroyedWithoutClosingReleasesItsInterfaces) {
    // Under the sanitizer build a leaked writer, sink or profile is reported.
    const std::string file = folder_.File("out.wma");
    // Held by pointer, so that the writer can be destroyed in the middle of the test and boxes_
    // checked afterwards.
    auto music = std::make_unique<CWmaMusic>(file.c_str());
    Configure(*music, 44100, 2, 128);
    ASSERT_EQ(music->InitWriter(), TRUE);
    const auto tone = wmtest::Tone(1024, 2, 44100, 0.5);
    music->WriteSamples(tone.data(), 4096);
    // Shows that the interfaces are really held at this point; without that, the reset below would
    // prove nothing about their release.
    EXPECT_TRUE(music->Writer && music->FileSink2);
    music.reset();
    // Dropping an unfinished recording has to be silent.
    EXPECT_TRUE(boxes_.Texts().empty());
}

} // namespace
