// The asynchronous reader: the order of its reports, the user clock, starting at a position, stopping,
// closing, outputs that are not audio, frames that do not fit their output, and files it cannot open.
#include "AsfTestFile.h"
#include "CaseNames.h"
#include "RecordTestFiles.h"
#include "WmTestSupport.h"
#include "win/WideText.h"

#include <gtest/gtest.h>
#include <memory>

using namespace win;
using namespace wmtest;

namespace {

using testsupport::PrintTo;

// Open, Start and Stop only begin their work, and the outcome arrives as a status report, so each
// test waits on the recording callback before it looks at results or makes the next call. The
// fixture encodes three seconds of tone and creates a reader; OpenWithClock opens the file,
// switches to the user clock and lets the callback advance it, which is what makes samples flow.
// The tests then compare the recorded statuses, sample times and PCM. UnreadableFile uses its own
// reader and callback, since its files never open.
constexpr int Rate = 22050;

// The callback is declared before the reader and so outlives it: members are destroyed in reverse
// order, and the reader holds a plain pointer to the callback.
class ReaderTest : public testing::Test {
protected:
    void SetUp() override {
        file_ = folder_.File("tone.wma");
        ASSERT_TRUE(WriteWma(file_, Rate, 1, 32, Tone(Rate * 3, 1, Rate, 0.5)));
        IWMReader* raw = nullptr;
        ASSERT_EQ(WMCreateReader(nullptr, 0, &raw), S_OK);
        reader_.reset(raw);
        advanced_ = QueryInterfaceAs<IWMReaderAdvanced>(reader_.get());
        ASSERT_TRUE(advanced_);
    }
    // This also runs when SetUp stopped early, so there may be no reader. Closing here ends all
    // reports before the fixture's members go away.
    void TearDown() override {
        if (reader_) {
            reader_->Close();
        }
    }
    void Open(const std::string& file) {
        // The callback also serves as the context, which gives a test something to tell apart from
        // the context passed to Start.
        ASSERT_EQ(reader_->Open(Utf8ToUtf16(file).c_str(), &callback_, &callback_), S_OK);
        // The report arrives for a failed open too, so tests that need the file must check its
        // result themselves. A failed assertion here leaves only this helper, not the test.
        ASSERT_TRUE(callback_.WaitFor(WMT_OPENED));
    }
    void OpenWithClock() {
        Open(file_);
        ASSERT_EQ(callback_.LastResult(WMT_OPENED), S_OK);
        // The clock is switched after the file has opened and before Start, so that no sample is
        // delivered by the reader's own clock.
        ASSERT_EQ(advanced_->SetUserProvidedClock(TRUE), S_OK);
        callback_.DriveClock(advanced_.get());
    }

    recordtest::TempFolder folder_;
    std::string file_;
    RecordingCallback callback_;
    ComPtr<IWMReader> reader_;
    ComPtr<IWMReaderAdvanced> advanced_;
};

TEST_F(ReaderTest, ReportsOpenedStartedSamplesAndEndOfFileWithTheContext) {
    OpenWithClock();
    ASSERT_EQ(reader_->Start(0, 0, 1.0f, &file_), S_OK);
    ASSERT_TRUE(callback_.WaitFor(WMT_EOF));
    EXPECT_EQ(callback_.LastResult(WMT_EOF), S_OK);
    // The list is compared whole: an extra or repeated status fails the test just as a missing one
    // does.
    EXPECT_EQ(callback_.Statuses(), (std::vector<WMT_STATUS>{WMT_OPENED, WMT_STARTED, WMT_EOF}));
    EXPECT_EQ(callback_.LastContext(), &file_); // Start's context replaces Open's
    const auto pcm = AsSamples(callback_.Pcm(0));
    // A lower bound of 66150 samples, because the codec works in whole blocks and may add padding
    // at the end.
    EXPECT_GE(pcm.size(), std::size_t(Rate * 3));
    EXPECT_NEAR(ToneLevel(pcm, 1, Rate, 0, Rate), 0.5, 0.05);
}

TEST_F(ReaderTest, DeliversOnlyBeforeTheUserClockAndAsksForMoreTime) {
    OpenWithClock();
    ASSERT_EQ(reader_->Start(0, 0, 1.0f, nullptr), S_OK);
    ASSERT_TRUE(callback_.WaitFor(WMT_EOF));
    const auto deliveries = callback_.Deliveries(0);
    ASSERT_FALSE(deliveries.empty());
    for (const auto& delivery : deliveries) {
        // Strictly less: a sample due exactly at the clock's time has to wait for the next
        // advance.
        EXPECT_LT(delivery.time, delivery.clockAtDelivery);
    }
    // Three seconds of audio: the clock was handed out one second at a time.
    EXPECT_GE(callback_.OnTimeCalls(), 3u);
}

TEST_F(ReaderTest, StartsAtTheStartTime) {
    OpenWithClock();
    constexpr QWORD Start = 15'000'000; // 1.5 s
    ASSERT_EQ(reader_->Start(Start, 0, 1.0f, nullptr), S_OK);
    ASSERT_TRUE(callback_.WaitFor(WMT_EOF));
    const auto deliveries = callback_.Deliveries(0);
    ASSERT_FALSE(deliveries.empty());
    // Times count 100 ns units, so one sample lasts 10,000,000 / 22050, about 453 units. The
    // tolerance is that single sample, so the reader must cut into a decoded block and not begin
    // at the block's edge.
    EXPECT_NEAR(double(deliveries.front().time), double(Start), 10'000'000.0 / Rate);
    // Mono with 16-bit samples, so two bytes make a frame; 1.5 s should give about 33075 of them.
    const std::size_t frames = callback_.Pcm(0).size() / 2;
    EXPECT_NEAR(double(frames), Rate * 1.5, 1024.0); // the rest of the file, up to the last block's padding
}

TEST_F(ReaderTest, HeldByTheClockUntilStoppedThenReportsStopped) {
    Open(file_);
    ASSERT_EQ(advanced_->SetUserProvidedClock(TRUE), S_OK); // and nobody advances it
    ASSERT_EQ(reader_->Start(0, 0, 1.0f, nullptr), S_OK);
    // Stop comes only after the started report, which fixes the order of the statuses checked
    // below.
    ASSERT_TRUE(callback_.WaitFor(WMT_STARTED));
    EXPECT_EQ(reader_->Stop(), S_OK);
    ASSERT_TRUE(callback_.WaitFor(WMT_STOPPED));
    // The clock stays at zero and samples are delivered only before its time, so not even the
    // first one may come out.
    EXPECT_TRUE(callback_.Pcm(0).empty());
    EXPECT_EQ(callback_.Statuses(), (std::vector<WMT_STATUS>{WMT_OPENED, WMT_STARTED, WMT_STOPPED}));
}

TEST_F(ReaderTest, NoReportReachesTheCallbackOnceCloseHasReturned) {
    // The callback is freed right after Close: a later report would be found by the sanitizer build.
    auto callback = std::make_unique<RecordingCallback>();
    // Uses its own callback and not the fixture's, since this one has to be freed while the reader
    // still exists.
    ASSERT_EQ(reader_->Open(Utf8ToUtf16(file_).c_str(), callback.get(), nullptr), S_OK);
    ASSERT_TRUE(callback->WaitFor(WMT_OPENED));
    ASSERT_EQ(advanced_->SetUserProvidedClock(TRUE), S_OK);
    callback->DriveClock(advanced_.get());
    ASSERT_EQ(reader_->Start(0, 0, 1.0f, nullptr), S_OK);
    ASSERT_TRUE(callback->WaitFor(WMT_STARTED));
    // Close is called while reading may be in full swing, so it has to wait for a report in
    // progress before it returns.
    EXPECT_EQ(reader_->Close(), S_OK);
    const std::size_t reports = callback->Reports();
    callback.reset();
    EXPECT_EQ(reader_->Close(), S_OK); // a second close does nothing
    // At least the opened and started reports, both waited for above; how many samples got through
    // depends on timing.
    EXPECT_GE(reports, 2u);
    EXPECT_EQ(reader_->Start(0, 0, 1.0f, nullptr), WMERR_INVALID_REQUEST);
}

TEST_F(ReaderTest, OutputsThatAreNotAudioComeAsStoredSamples) {
    const std::string file = folder_.File("video.wmv");
    // The -map options put the video first, which makes it output 0 and the audio output 1.
    CommandOutput("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi -i "
                  "sine=frequency=1000:sample_rate=22050:duration=1 -map 0:v -map 1:a -c:v wmv2 -c:a wmav2 "
                  "-b:a 32k '" +
                  file + "'");
    Open(file);
    ASSERT_EQ(callback_.LastResult(WMT_OPENED), S_OK);
    DWORD outputs = 0;
    ASSERT_EQ(reader_->GetOutputCount(&outputs), S_OK);
    ASSERT_EQ(outputs, 2u);
    const GUID expected[] = {WMMEDIATYPE_Video, WMMEDIATYPE_Audio};
    for (DWORD output = 0; output < outputs; ++output) {
        IWMOutputMediaProps* raw = nullptr;
        ASSERT_EQ(reader_->GetOutputFormat(output, 0, &raw), S_OK);
        ComPtr<IWMOutputMediaProps> props(raw);
        GUID type{};
        props->GetType(&type);
        EXPECT_TRUE(type == expected[output]) << "output " << output;
    }
    // The user clock was not turned on, so the reader keeps its own time and needs no driving.
    ASSERT_EQ(reader_->Start(0, 0, 1.0f, nullptr), S_OK);
    ASSERT_TRUE(callback_.WaitFor(WMT_EOF));
    EXPECT_FALSE(callback_.Pcm(0).empty());
    // Output 0 holds compressed video, so only its presence is checked. The audio is decoded:
    // ffmpeg's sine source has an amplitude of 1/8, hence 0.125.
    EXPECT_NEAR(ToneLevel(AsSamples(callback_.Pcm(1)), 1, Rate, 0, Rate / 2), 0.125, 0.03);
}

// A silent MPEG-1 layer III frame of 1152 samples at 32 kbit/s and 44.1 kHz.
std::vector<std::uint8_t> SilentMp3Frame(bool mono) {
    // The frame length is 144 * 32000 / 44100, rounded down to 104. The bytes after the header
    // stay zero, so the frame carries no coded audio.
    std::vector<std::uint8_t> frame(104);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x10;
    // The top two bits give the channel mode: 11 is mono, 00 is stereo.
    frame[3] = mono ? 0xC4 : 0x04;
    return frame;
}

TEST_F(ReaderTest, AFrameOfAnotherChannelCountThanTheStreamsIsDroppedAndReadingGoesOn) {
    constexpr std::uint16_t Mp3Tag = 0x55;
    // Set before OpenWithClock, which opens whatever file_ names.
    file_ = folder_.File("mono-frame.wma");
    recordtest::WriteBytes(
        file_, AsfAudioFile(WaveFormat(Mp3Tag, 2, 44100),
                            {SilentMp3Frame(false), SilentMp3Frame(true), SilentMp3Frame(false)}));
    OpenWithClock();
    ASSERT_EQ(reader_->Start(0, 0, 1.0f, nullptr), S_OK);
    ASSERT_TRUE(callback_.WaitFor(WMT_EOF));
    EXPECT_EQ(callback_.LastResult(WMT_EOF), S_OK);
    // Two frames of 1152 samples, two channels, two bytes each: 9216. Had the mono frame been let
    // through, the size would be larger.
    EXPECT_EQ(callback_.Pcm(0).size(), 2u * 1152 * 2 * 2); // the two stereo frames
}

struct UnreadableCase {
    const char* name;
    const char* content; // null: no file at all
};

class UnreadableFile : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFile, OpenedReportCarriesAFailure) {
    recordtest::TempFolder folder;
    const std::string file = folder.File("bad.wma");
    if (GetParam().content != nullptr) {
        recordtest::WriteBytes(file, GetParam().content);
    }
    IWMReader* raw = nullptr;
    ASSERT_EQ(WMCreateReader(nullptr, 0, &raw), S_OK);
    ComPtr<IWMReader> reader(raw);
    RecordingCallback callback;
    // Open succeeds even for a file that does not exist; the failure comes only with the report.
    ASSERT_EQ(reader->Open(Utf8ToUtf16(file).c_str(), &callback, nullptr), S_OK);
    ASSERT_TRUE(callback.WaitFor(WMT_OPENED));
    EXPECT_TRUE(FAILED(callback.LastResult(WMT_OPENED)));
    DWORD outputs = 0;
    // After a failed open the reader must refuse calls that need a file, and not answer with zero
    // outputs.
    EXPECT_EQ(reader->GetOutputCount(&outputs), WMERR_INVALID_REQUEST);
    EXPECT_EQ(reader->Start(0, 0, 1.0f, nullptr), WMERR_INVALID_REQUEST);
    // The callback was declared after the reader and is destroyed first, so the reader has to be
    // closed before the scope ends.
    reader->Close();
}

// Missing and Empty differ: a null content creates no file, while an empty one creates a file of
// zero bytes.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile,
                         testing::Values(UnreadableCase{"Missing", nullptr}, UnreadableCase{"Empty", ""},
                                         UnreadableCase{"NotAsf", "RIFF\x24\0\0\0WAVEfmt "}),
                         testsupport::CaseName());

} // namespace
