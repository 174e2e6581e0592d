// CWavMusic as a reader: format and length with the texts of unreadable files, and the worker thread's
// delivery into a sink from a start position, with cancel, refusal and release right after cancel.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "RecordingSink.h"
#include "wav/WavMusic.h"

#include <gtest/gtest.h>

namespace {

using recordtest::Chunk;
using recordtest::Le16;
using recordtest::Le32;
using recordtest::PcmFormatPayload;
using recordtest::Riff;
using recordtest::SameBytes;
using recordtest::SampleBytes;
using recordtest::TempFolder;
using recordtest::Tone;
using recordtest::WriteBytes;
using testsupport::PrintTo;
using testsupport::RecordingSink;

// Tests reading in two stages: GetMusicInfo on small files built in memory, then StartConvert,
// which delivers the data chunk to a RecordingSink from a worker thread. The sink's CloseWriter
// marks the end of a delivery, so a test waits for it before it compares bytes or counts. This
// limit of 10 seconds bounds a hanging test only; a wait returns as soon as its event comes.
constexpr int WaitMs = 10000;

struct InfoCase {
    const char* name;
    std::string file;
    bool readable;
    std::string text; // the reported message before " - " and the file name; empty: none
    std::int32_t sampleRate;
    std::int32_t channels;
    std::int32_t bitRate;
    std::int64_t durationMs;
};

// A fresh folder and message recorder for each case, so a message left by one case cannot be
// counted in another.
class WavInfoTest : public testing::TestWithParam<InfoCase> {
protected:
    TempFolder folder_;
    testsupport::MessageBoxRecorder boxes_;
};

TEST_P(WavInfoTest, ReadsFormatAndLengthOrReportsWhy) {
    const InfoCase& c = GetParam();
    const std::string name = folder_.File("file.wav");
    WriteBytes(name, c.file);
    CWavMusic reader(name.c_str());
    // The attributes are compared for unreadable files too: those cases expect zeros, so a
    // rejected header must not leave half-read values behind.
    EXPECT_EQ(reader.GetMusicInfo() != 0, c.readable) << c.name;
    EXPECT_EQ(reader.MusicAttributes.SampleRate, c.sampleRate) << c.name;
    EXPECT_EQ(reader.MusicAttributes.Channels, c.channels) << c.name;
    EXPECT_EQ(reader.MusicAttributes.BitRate, c.bitRate) << c.name;
    EXPECT_EQ(reader.MusicAttributes.DurationMs, c.durationMs) << c.name;
    EXPECT_EQ(reader.MusicAttributes.RemainingMs, c.durationMs) << c.name;
    const auto texts = boxes_.Texts();
    if (c.text.empty()) {
        EXPECT_TRUE(texts.empty()) << c.name;
    } else {
        // Comparing the whole list also proves that exactly one message was reported, not a second
        // one from a later step.
        EXPECT_EQ(texts, std::vector<std::string>{c.text + " - " + name}) << c.name;
    }
}

// One second of 16-bit stereo at 44100 Hz. The same bytes last 8000 ms in the 8-bit mono case at
// 22050 Hz, which shows that the length follows from the file's own format.
const std::string Second(176400, '\x01');
// The chunk's payload is 16 + extra bytes long, so extra values of 0, 2 and 24 give the chunks of
// 16, 18 and 40 bytes.
std::string FormatChunk(int tag, int channels, int rate, int bits, int extra) {
    return Chunk("fmt ", PcmFormatPayload(tag, channels, rate, bits, extra));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavInfoTest,
    testing::Values(
        InfoCase{"fmt of 18", Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2) + Chunk("data", Second)), true, "",
                 44100, 2, 1378, 1000},
        InfoCase{"fmt of 16", Riff("WAVE", FormatChunk(1, 2, 44100, 16, 0) + Chunk("data", Second)), true, "",
                 44100, 2, 1378, 1000},
        InfoCase{
            "fmt of 40 with a chunk between",
            Riff("WAVE", FormatChunk(1, 1, 22050, 8, 24) + Chunk("fact", "abcd") + Chunk("data", Second)),
            true, "", 22050, 1, 172, 8000},
        InfoCase{"extensible", Riff("WAVE", FormatChunk(0xFFFE, 2, 44100, 16, 24) + Chunk("data", Second)),
                 false, "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"fmt of 14",
                 Riff("WAVE", Chunk("fmt ", PcmFormatPayload(1, 2, 44100, 16, 0).substr(0, 14)) +
                                  Chunk("data", Second)),
                 false, "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"no channels", Riff("WAVE", FormatChunk(1, 0, 44100, 16, 2) + Chunk("data", Second)), false,
                 "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"rate zero", Riff("WAVE", FormatChunk(1, 2, 0, 16, 2) + Chunk("data", Second)), false,
                 "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"12 bits", Riff("WAVE", FormatChunk(1, 2, 44100, 12, 2) + Chunk("data", Second)), false,
                 "Not PCM Format.", 0, 0, 0, 0},
        // Values no file of the engine's holds, refused before anything divides by them.
        InfoCase{"rate 2^31",
                 Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2).replace(12, 4, Le32(0x80000000)) +
                                  Chunk("data", Second)),
                 false, "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"rate 2^32 - 1",
                 Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2).replace(12, 4, Le32(0xFFFFFFFF)) +
                                  Chunk("data", Second)),
                 false, "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"9 channels", Riff("WAVE", FormatChunk(1, 9, 44100, 16, 2) + Chunk("data", Second)), false,
                 "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{
            "block align 0",
            Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2).replace(20, 2, Le16(0)) + Chunk("data", Second)),
            false, "Not PCM Format.", 0, 0, 0, 0},
        InfoCase{"8 channels", Riff("WAVE", FormatChunk(1, 8, 44100, 16, 2) + Chunk("data", Second)), true,
                 "", 44100, 8, 5512, 250},
        // A file cut short, as after a crash: its length is what it holds.
        InfoCase{"cut to half",
                 Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2) + Chunk("data", Second)).substr(0, 46 + 88200),
                 true, "", 44100, 2, 1378, 500},
        InfoCase{"cut inside a frame",
                 Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2) + Chunk("data", Second)).substr(0, 46 + 17641),
                 true, "", 44100, 2, 1378, 100},
        InfoCase{"data size of a stream",
                 Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2) + "data" + Le32(0xFFFFFFFF) + Second), true, "",
                 44100, 2, 1378, 1000},
        InfoCase{"no data chunk", Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2)), false,
                 "Can''t find data riff/chunk!", 0, 0, 0, 0},
        InfoCase{"not RIFF", std::string(100, 'z'), false, "Can''t find WAVE riff/chunk!", 0, 0, 0, 0},
        InfoCase{"empty file", std::string(), false, "Can''t find WAVE riff/chunk!", 0, 0, 0, 0}),
    testsupport::CaseName());

TEST(WavInfoOpen, MissingFileReportsAnOpenText) {
    const TempFolder folder;
    const testsupport::MessageBoxRecorder boxes;
    const std::string name = folder.File("missing.wav");
    CWavMusic reader(name.c_str());
    EXPECT_FALSE(reader.GetMusicInfo());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // Only the ending is compared, so the wording of the open error itself stays free.
    EXPECT_TRUE(boxes.Boxes()[0].text.ends_with(" - " + name)) << boxes.Boxes()[0].text;
    EXPECT_EQ(boxes.Boxes()[0].caption, "Record");
}

// A stereo file of 100,000 frames of distinct samples, then a LIST chunk that must never be delivered.
class WavReaderTest : public testing::Test {
protected:
    void SetUp() override {
        name_ = folder_.File("play.wav");
        std::vector<std::int16_t> samples(200000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The cast keeps the low 16 bits. As 7 is odd, a value comes back only after 65536
            // samples, so a block that is lost, repeated or shifted by less than that changes the
            // comparison.
            samples[i] = static_cast<std::int16_t>(i * 7);
        }
        data_ = SampleBytes(samples);
        WriteBytes(name_, Riff("WAVE", FormatChunk(1, 2, 44100, 16, 2) + Chunk("data", data_) +
                                           Chunk("LIST", std::string(3000, '\x7F'))));
        reader_ = std::make_unique<CWavMusic>(name_.c_str());
        // Reads the format before any test starts a delivery; the tests set StartMs after this
        // call and before StartConvert.
        ASSERT_TRUE(reader_->GetMusicInfo());
    }

    TempFolder folder_;
    testsupport::MessageBoxRecorder boxes_;
    std::string name_;
    std::string data_;
    std::unique_ptr<CWavMusic> reader_;
    // Declared last and therefore destroyed first, even before the reader. A test that started a
    // delivery must wait for the close before it returns, or the worker thread could call into a
    // destroyed sink.
    RecordingSink sink_;
};

struct StartCase {
    const char* name;
    std::int64_t startMs;
    std::size_t firstByte;
};

class WavReaderStartTest : public WavReaderTest, public testing::WithParamInterface<StartCase> {};

TEST_P(WavReaderStartTest, DeliversTheDataChunkFromTheStartAndClosesOnce) {
    const StartCase& c = GetParam();
    reader_->MusicAttributes.StartMs = c.startMs;
    ASSERT_TRUE(reader_->StartConvert(&sink_)) << c.name;
    ASSERT_TRUE(sink_.WaitClosed(WaitMs)) << c.name;
    // substr throws when its start lies beyond the string, hence the min. Past the end the start
    // equals the size of 400000 and the expected data is empty, yet the sink must still be closed
    // once.
    EXPECT_TRUE(SameBytes(sink_.Data(), data_.substr(std::min(c.firstByte, data_.size())))) << c.name;
    EXPECT_EQ(sink_.Closes(), 1) << c.name;
    EXPECT_TRUE(boxes_.Texts().empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WavReaderStartTest,
                         testing::Values(StartCase{"from the start", 0, 0}, StartCase{"from 5 ms", 5, 880},
                                         StartCase{"from 1 s", 1000, 176400},
                                         StartCase{"past the end", 60000, 400000}),
                         testsupport::CaseName());

TEST_F(WavReaderTest, ARefusedBlockEndsTheDelivery) {
    sink_.RefuseFrom(3);
    ASSERT_TRUE(reader_->StartConvert(&sink_));
    ASSERT_TRUE(sink_.WaitClosed(WaitMs));
    EXPECT_TRUE(SameBytes(sink_.Data(), data_.substr(0, 2 * 32768)));
    EXPECT_EQ(sink_.Closes(), 1);
}

TEST_F(WavReaderTest, CancelRightAfterStartClosesTheSinkOnce) {
    // Held before the start, so the thread cannot get past its first block until the cancel is in.
    // It may be cancelled before that block or inside it, so both 0 and 1 blocks are right.
    sink_.Hold();
    ASSERT_TRUE(reader_->StartConvert(&sink_));
    ASSERT_TRUE(reader_->CancelConvert());
    sink_.Release();
    ASSERT_TRUE(sink_.WaitClosed(WaitMs));
    EXPECT_LE(sink_.Blocks(), 1);
    EXPECT_EQ(sink_.Closes(), 1);
}

TEST_F(WavReaderTest, TheReaderMayGoWhileItsThreadIsInsideTheSink) {
    sink_.Hold();
    ASSERT_TRUE(reader_->StartConvert(&sink_));
    // Makes sure the thread is inside the first block, which is why exactly one block is expected
    // below rather than at most one.
    ASSERT_TRUE(sink_.WaitEntered(WaitMs));
    reader_->CancelConvert();
    // The sink is still held here, so a destructor that waited for the thread would hang. The
    // thread has to finish its block and close the sink without the reader object.
    reader_.reset();
    sink_.Release();
    ASSERT_TRUE(sink_.WaitClosed(WaitMs));
    EXPECT_EQ(sink_.Blocks(), 1);
    EXPECT_EQ(sink_.Closes(), 1);
}

TEST_F(WavReaderTest, AFailedStartDeliversNothing) {
    // The format was already read in SetUp, so the failure comes from StartConvert opening the
    // file again. A failed start reports once and never calls CloseWriter, so waiting for the
    // close here would time out.
    std::filesystem::remove(name_);
    EXPECT_FALSE(reader_->StartConvert(&sink_));
    EXPECT_EQ(sink_.Closes(), 0);
    EXPECT_EQ(boxes_.Texts().size(), 1u);
}

TEST(ConvertAndWrite, WithoutASinkIsFalse) {
    const char block[4] = {};
    EXPECT_FALSE(ConvertAndWrite(16, 16, block, 4, nullptr));
    RecordingSink sink;
    // With equal bit widths, 4 bytes in are 4 bytes out.
    EXPECT_TRUE(ConvertAndWrite(16, 16, block, 4, &sink));
    EXPECT_EQ(sink.Data().size(), 4u);
}

} // namespace
