// Files written by the runtime's writer: what ffprobe and ffmpeg say of them, and what the runtime's own
// reader decodes from them.
#include "CaseNames.h"
#include "RecordTestFiles.h"
#include "WmTestSupport.h"
#include "win/WideText.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace win;
using namespace wmtest;

namespace {

using testsupport::PrintTo;

// Writes a generated tone with the runtime's writer at several formats and checks the file from
// three sides: the properties ffprobe prints, the samples ffmpeg decodes, and the bytes the
// runtime's own reader delivers. Each test writes its own tone.wma into the fixture's folder
// before anything reads it. The tone has a known amplitude, so damage at the start or a wrong
// level shows up as a number, and the two decoders are compared byte by byte.
struct FormatCase {
    const char* name;
    int sampleRate;
    int channels;
    int kilobits;
};

class WriterRoundTrip : public testing::TestWithParam<FormatCase> {
protected:
    // Two seconds of the tone written to tone.wma; its frame count.
    int WriteTwoSeconds() {
        const FormatCase& c = GetParam();
        const int frames = c.sampleRate * 2;
        // EXPECT is needed here because ASSERT returns without a value, which does not compile in
        // a function returning int.
        EXPECT_TRUE(WriteWma(file_, c.sampleRate, c.channels, c.kilobits,
                             Tone(frames, c.channels, c.sampleRate, 0.5)));
        return frames;
    }
    // Needs the file written first. The result is headerless little-endian 16-bit PCM, the same
    // layout the reader's callback collects, so the two can be compared directly.
    std::string DecodedByFfmpeg() {
        const std::string raw = folder_.File("decoded.raw");
        CommandOutput("ffmpeg -v error -y -i '" + file_ + "' -f s16le '" + raw + "'");
        return recordtest::ReadBytes(raw);
    }
    // Must stay declared before file_, whose initializer calls folder_.File.
    recordtest::TempFolder folder_;
    const std::string file_ = folder_.File("tone.wma");
};

constexpr int Seconds = 30;

TEST_P(WriterRoundTrip, PeersReadDurationAndBitRate) {
    const FormatCase& c = GetParam();
    const std::string file = folder_.File("tone.wma");
    ASSERT_TRUE(WriteWma(file, c.sampleRate, c.channels, c.kilobits,
                         Tone(c.sampleRate * Seconds, c.channels, c.sampleRate, 0.5)));
    const std::string probe =
        CommandOutput("ffprobe -v error -show_entries format=duration,bit_rate:stream=bit_rate,"
                      "sample_rate,channels,codec_name -of default=nw=1 '" +
                      file + "'");
    EXPECT_NE(probe.find("codec_name=wmav2"), std::string::npos) << probe;
    EXPECT_EQ(NumberAfter(probe, "sample_rate"), c.sampleRate);
    EXPECT_EQ(NumberAfter(probe, "channels"), c.channels);
    EXPECT_NEAR(NumberAfter(probe, "duration"), Seconds, 0.05) << probe;
    const double asked = c.kilobits * 1000.0;
    // The file's own bit rate is printed after the stream's, so the last "bit_rate=" is the
    // file's. The 9 added below is the length of that key.
    const std::size_t formatAt = probe.rfind("bit_rate=");
    EXPECT_NEAR(NumberAfter(probe, "bit_rate"), asked, asked * 0.05) << probe;          // the stream's
    EXPECT_NEAR(std::atof(probe.c_str() + formatAt + 9), asked, asked * 0.05) << probe; // the file's
}

TEST_P(WriterRoundTrip, FfmpegDecodesTheToneFromItsFirstMillisecond) {
    const FormatCase& c = GetParam();
    const int frames = WriteTwoSeconds();
    const std::string bytes = DecodedByFfmpeg();
    const std::vector<std::int16_t> decoded =
        AsSamples(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::size_t decodedFrames = decoded.size() / c.channels;
    // Nothing lost; at most the zero padding of the last block added.
    EXPECT_GE(decodedFrames, std::size_t(frames));
    EXPECT_LE(decodedFrames, std::size_t(frames + 2048));
    // One period of the 1 kHz tone, rounded down to whole frames: 8 at 8000 Hz, 44 at 44100 Hz. A
    // window this short gives a rougher level, hence the tolerance of 0.1 against 0.05 for the
    // full second.
    const std::size_t millisecond = c.sampleRate / 1000;
    EXPECT_NEAR(ToneLevel(decoded, c.channels, c.sampleRate, 0, millisecond), 0.5, 0.1);
    EXPECT_NEAR(ToneLevel(decoded, c.channels, c.sampleRate, 0, c.sampleRate), 0.5, 0.05);
}

TEST_P(WriterRoundTrip, OwnReaderDecodesWhatFfmpegDecodes) {
    const FormatCase& c = GetParam();
    const int frames = WriteTwoSeconds();
    IWMReader* raw = nullptr;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &raw), S_OK);
    ComPtr<IWMReader> reader(raw);
    RecordingCallback callback;
    ASSERT_EQ(reader->Open(Utf8ToUtf16(file_).c_str(), &callback, nullptr), S_OK);
    // Open returning S_OK does not finish the opening; its outcome arrives as the result of
    // WMT_OPENED, so Start has to wait for that report.
    ASSERT_TRUE(callback.WaitFor(WMT_OPENED));
    ASSERT_EQ(callback.LastResult(WMT_OPENED), S_OK);
    ASSERT_EQ(reader->Start(0, 0, 1.0f, nullptr), S_OK);
    ASSERT_TRUE(callback.WaitFor(WMT_EOF));
    reader->Close();
    const std::string expected = DecodedByFfmpeg();
    const std::vector<std::uint8_t> pcm = callback.Pcm(0);
    // Frames times channels times 2 bytes: two seconds of 44100 Hz stereo are 88200 * 2 * 2 =
    // 352800 bytes.
    EXPECT_GE(pcm.size(), std::size_t(frames) * c.channels * 2);
    // ffmpeg's own tool may put up to a millisecond in front where a time stamp in ms was rounded.
    ASSERT_GE(expected.size(), pcm.size());
    // The sizes are unsigned, so the assertion before this keeps the subtraction from wrapping.
    // The lead may be one millisecond: 44 * 2 * 2 = 176 bytes for 44100 Hz stereo. Everything
    // after it must match exactly.
    const std::size_t lead = expected.size() - pcm.size();
    EXPECT_LE(lead, std::size_t(c.sampleRate / 1000 * c.channels * 2));
    EXPECT_TRUE(recordtest::SameBytes(std::string(pcm.begin(), pcm.end()), expected.substr(lead)));
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterRoundTrip,
                         testing::Values(FormatCase{"Stereo44100At128", 44100, 2, 128},
                                         FormatCase{"Mono22050At32", 22050, 1, 32},
                                         FormatCase{"Mono8000At24", 8000, 1, 24},
                                         FormatCase{"Stereo48000At192", 48000, 2, 192},
                                         FormatCase{"Stereo11025At64", 11025, 2, 64}),
                         testsupport::CaseName());

} // namespace
