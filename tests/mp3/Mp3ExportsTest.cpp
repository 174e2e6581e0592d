// MP3 recordings and ID3 tags end to end: libRecord.so bound as the program binds it, fed by the wave test
// backend's 1 kHz tone.
#include "EngineHost.h"
#include "Mp3TestSupport.h"
#include "win/WaveTestBackend.h"

#include <cstring>
#include <unistd.h>

namespace mp3test {
namespace {

using recordtest::CdParams;
using recordtest::WaitMs;
namespace wavetest = win::wavetest;

// Runs whole recordings through the library's exports, with the wave test backend in place of a
// sound device. The fixture enables the backend, and RecordBuffers starts a recording, pumps until
// enough level reports have come in, then stops and closes it. The frames the backend counted give
// the length the decoded file must have. Other tests write and read back song info, or use outputs
// that fail to open or to take data.
constexpr std::size_t kBuffers = 86; // about 2 s of 1024-frame buffers at 44.1 kHz

class Mp3ExportsTest : public recordtest::EngineHost {
protected:
    void SetUp() override {
        EngineHost::SetUp();
        wavetest::Config config;
        config.pace = wavetest::Pace::AsFastAsQueued;
        wavetest::Enable(config);
        wavetest::ResetStats();
    }
    void TearDown() override {
        // The host goes down first, the reverse of SetUp, so the backend is still enabled while
        // the host finishes.
        EngineHost::TearDown();
        wavetest::Disable();
    }

    // Records about kBuffers buffers; the seconds of audio that the backend delivered.
    double RecordBuffers(const TRecordParams& params, const std::string& file, win::BOOL continueExisting = 0,
                         std::int32_t positionMs = 0, std::int32_t oldLengthMs = 0) {
        // The counter runs on across recordings, so a test that records twice needs the
        // difference. 86 buffers of 1024 frames are 88064 frames, or about 1.997 s at 44.1 kHz.
        const unsigned long long framesBefore = wavetest::GetStats().framesDelivered;
        EXPECT_EQ(Start(params, file, continueExisting, positionMs, oldLengthMs), 1);
        EXPECT_TRUE(PumpUntilLevels(host_.Levels().size() + kBuffers));
        EXPECT_TRUE(StopAndClose());
        return double(wavetest::GetStats().framesDelivered - framesBefore) / params.SampleRate;
    }
};

class Mp3ExportsChannels : public Mp3ExportsTest, public testing::WithParamInterface<int> {};

TEST_P(Mp3ExportsChannels, StartRecordWritesTheToneAsConstantBitRateMp3) {
    TRecordParams params = CdParams(RECORD_TYPE_MP3);
    params.Channels = GetParam();
    const std::string file = folder_.File("recorded.mp3");
    const double seconds = RecordBuffers(params, file);
    EXPECT_TRUE(boxes_.Texts().empty());
    const Decoded audio = ExpectConstantBitRateMp3(file, params.Channels, params.SampleRate, 128);
    // Anything shorter than the delivered audio means lost samples. The upper bound leaves room
    // for the encoder's delay and the padding of the last frame.
    EXPECT_GE(audio.Seconds(), seconds);
    EXPECT_LE(audio.Seconds(), seconds + EncoderSlackSeconds(params.SampleRate));
    EXPECT_NEAR(ToneHz(audio, 0.1, seconds - 0.1), 1000, 5);
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereo, Mp3ExportsChannels, testing::Values(1, 2),
                         [](const auto& testInfo) { return testInfo.param == 1 ? "Mono" : "Stereo"; });

TEST_F(Mp3ExportsTest, ContinuingAtTheEndKeepsTheTagAndAddsTheAudio) {
    const std::string file = folder_.File("continued.mp3");
    const TRecordParams params = CdParams(RECORD_TYPE_MP3);
    const double first = RecordBuffers(params, file);
    // Zeroed, so the fields not set below are passed as empty texts.
    TSongInfo song{};
    std::strcpy(song.Title, "Заголовок");
    std::strcpy(song.Track, "3");
    ASSERT_EQ(SetSongInfo(file.c_str(), &song), 1);
    // Equal position and old length mean the end of the file, so nothing of the first recording
    // may be cut away.
    const double second = RecordBuffers(params, file, 1, 2000, 2000);
    EXPECT_TRUE(boxes_.Texts().empty());

    TSongInfo back{};
    ASSERT_EQ(GetSongInfo(file.c_str(), &back), 1);
    EXPECT_STREQ(back.Title, "Заголовок");
    EXPECT_STREQ(back.Track, "3");
    const Decoded audio = DecodeMp3(file);
    EXPECT_EQ(audio.messages, "");
    // The sum of both parts is the lower bound, which shows that the join dropped no audio. Each
    // part may add its own encoder slack, hence twice the allowance above.
    EXPECT_GE(audio.Seconds(), first + second);
    EXPECT_LE(audio.Seconds(), first + second + 2 * EncoderSlackSeconds(params.SampleRate));
}

TEST_F(Mp3ExportsTest, TagTextsAreCutToTheirFieldsOnACharacterBoundary) {
    const std::string file = folder_.File("tags.mp3");
    RecordBuffers(CdParams(RECORD_TYPE_MP3), file);
    TSongInfo song{};
    std::strcpy(song.Artist, "Ünïcödé");
    std::strcpy(song.Genre, "ЖЖЖЖЖЖЖЖЖ"); // 18 bytes
    std::strcpy(song.Year, "2024");
    ASSERT_EQ(SetSongInfo(file.c_str(), &song), 1);
    TSongInfo back;
    // Filled with non-zero bytes so that a field left unwritten shows up. The empty fields compare
    // equal to "" only if GetSongInfo puts a terminator in them.
    std::memset(&back, 'x', sizeof back);
    ASSERT_EQ(GetSongInfo(file.c_str(), &back), 1);
    EXPECT_STREQ(back.Title, "");
    EXPECT_STREQ(back.Artist, "Ünïcödé");
    EXPECT_STREQ(back.Album, "");
    EXPECT_STREQ(back.Year, "2024");
    EXPECT_STREQ(back.Track, "");
    EXPECT_STREQ(back.Genre, "ЖЖЖЖЖЖЖЖЖ");
    // Reads the genre with a separate tool too, so a mistake shared by the library's own writing
    // and reading would show.
    EXPECT_EQ(Probe(file, "format_tags=genre"), "ЖЖЖЖЖЖЖЖЖ");
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(Mp3ExportsTest, AnOutputThatCannotOpenIsReportedOnceAndCaptureStops) {
    // The parent folders do not exist, so opening fails before any audio is taken.
    const std::string file = folder_.File("no/such/folder.mp3");
    EXPECT_EQ(Start(CdParams(RECORD_TYPE_MP3), file), 0);
    EXPECT_EQ(boxes_.Texts(),
              std::vector<std::string>{
                  "Can''t open file for write(Mp3Music::InitWriter) No such file or directory - " + file});
    // The failed start must leave no capture device open.
    EXPECT_EQ(wavetest::GetStats().openDevices, 0u);
}

TEST_F(Mp3ExportsTest, AFullDiskIsReportedOncePerRecording) {
    // /dev/full opens normally but fails each write with "No space left on device". Systems
    // without it skip the test.
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "/dev/full is not writable here";
    }
    // The checks inside still require a successful start, all the level reports and a successful
    // stop, so capture goes on after the write error. Later buffers must not add more messages.
    RecordBuffers(CdParams(RECORD_TYPE_MP3), "/dev/full");
    EXPECT_EQ(boxes_.Texts(),
              std::vector<std::string>{
                  "Write Sample To File Failed(Mp3Music::WriteSamples) No space left on device - "
                  "/dev/full"});
}

} // namespace
} // namespace mp3test
