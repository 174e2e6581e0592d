// CWavMusic as a writer: new files byte for byte, continued files, refusals that leave the file alone,
// the texts of open and chunk failures, and a full disk.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "wav/WavMusic.h"

#include <gtest/gtest.h>
namespace {

using recordtest::Chunk;
using recordtest::FileSizeLimit;
using recordtest::ParseWav;
using recordtest::PcmFormatPayload;
using recordtest::ReadBytes;
using recordtest::Riff;
using recordtest::SameBytes;
using recordtest::SampleBytes;
using recordtest::TempFolder;
using recordtest::Tone;
using recordtest::WavFile;
using recordtest::WriteBytes;
using testsupport::PrintTo;

// A writer set up as StartRecord sets one up.
std::unique_ptr<CWavMusic> RecordingWriter(const std::string& fileName, int channels = 2,
                                           std::int32_t continueExisting = 0, std::int32_t positionMs = 0,
                                           std::int32_t oldLengthMs = 0) {
    auto writer = std::make_unique<CWavMusic>(fileName.c_str());
    writer->ContinueExisting = continueExisting;
    writer->PositionMs = positionMs;
    writer->OldLengthMs = oldLengthMs;
    // Set before InitWriter, which compares them with the old file's format when continuing and
    // writes them into the header of a new file.
    writer->MusicAttributes.BitsPerSample = 16;
    writer->MusicAttributes.Channels = channels;
    writer->MusicAttributes.SampleRate = 44100;
    return writer;
}

// Shared by the tests for new, continued and refused files. Messages are recorded, so a test can
// also prove that none was reported.
class WavWriterTest : public testing::Test {
protected:
    TempFolder folder_;
    testsupport::MessageBoxRecorder boxes_;
};

TEST_F(WavWriterTest, NewFileWithoutSamplesIs46Bytes) {
    const std::string name = folder_.File("empty.wav");
    auto writer = RecordingWriter(name);
    ASSERT_TRUE(writer->InitWriter());
    ASSERT_TRUE(writer->CloseWriter());
    // The header is 12 bytes of form, 8 + 18 of format chunk and 8 of data chunk head, together
    // 46; the RIFF size leaves out its own first 8 bytes and is 38. The payload is cut to its
    // 16-byte record because the two bytes after it must hold 18.
    const std::string expected = std::string("RIFF") + recordtest::Le32(38) + "WAVEfmt " +
                                 recordtest::Le32(18) + PcmFormatPayload(1, 2, 44100, 16).substr(0, 16) +
                                 recordtest::Le16(18) + "data" + recordtest::Le32(0);
    EXPECT_TRUE(SameBytes(ReadBytes(name), expected));
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(WavWriterTest, NewFileHoldsTheSamplesAsReceived) {
    const std::string name = folder_.File("tone.wav");
    const std::string first = SampleBytes(Tone(1024, 1, 16384));
    const std::string second = SampleBytes(Tone(333, 1, 8000));
    auto writer = RecordingWriter(name, 1);
    ASSERT_TRUE(writer->InitWriter());
    EXPECT_TRUE(writer->WriteSamples(first.data(), first.size()));
    EXPECT_TRUE(writer->WriteSamples(second.data(), second.size()));
    // An empty block succeeds and adds nothing; the sizes below count only the first two blocks,
    // 2048 + 666 = 2714 bytes.
    EXPECT_TRUE(writer->WriteSamples(first.data(), 0));
    ASSERT_TRUE(writer->CloseWriter());
    const std::string bytes = ReadBytes(name);
    const auto fields = ParseWav(bytes);
    EXPECT_EQ(fields.DataOffset, 46u);
    EXPECT_EQ(fields.DataSize, first.size() + second.size());
    // The RIFF size counts everything after its own field, so it is the file size less 8. Checked
    // against the real file, it shows that CloseWriter filled in the final sizes.
    EXPECT_EQ(fields.RiffSize, bytes.size() - 8);
    EXPECT_EQ(fields.Channels, 1);
    EXPECT_TRUE(SameBytes(bytes.substr(46), first + second));
}

struct ContinueCase {
    const char* name;
    std::int32_t positionMs;
    std::int32_t oldLengthMs;
    std::size_t keptBytes;   // of the old data
    std::string trailing;    // chunks behind the old data, inside the form
    std::size_t cutToFrames; // the old file cut short after this many frames of its data; 0: whole
};

class WavContinueTest : public WavWriterTest, public testing::WithParamInterface<ContinueCase> {};

// The old file is 1000 ms of stereo tone; chunks behind its data move behind the new data.
TEST_P(WavContinueTest, KeepsTheOldDataUpToTheOffsetAndTheChunksBehindIt) {
    const ContinueCase& c = GetParam();
    const std::string name = folder_.File("old.wav");
    const std::string oldData = SampleBytes(Tone(44100, 2, 10000));
    std::string oldFile =
        Riff("WAVE", Chunk("fmt ", PcmFormatPayload(1, 2, 44100, 16)) + Chunk("data", oldData) + c.trailing);
    if (c.cutToFrames > 0) {
        oldFile.resize(46 + c.cutToFrames * 4);
    }
    WriteBytes(name, oldFile);
    const std::string added = SampleBytes(Tone(2047, 2, 5000, 440));
    auto writer = RecordingWriter(name, 2, 1, c.positionMs, c.oldLengthMs);
    ASSERT_TRUE(writer->InitWriter());
    ASSERT_TRUE(writer->WriteSamples(added.data(), added.size()));
    ASSERT_TRUE(writer->CloseWriter());
    const std::string bytes = ReadBytes(name);
    const auto fields = ParseWav(bytes);
    EXPECT_EQ(fields.DataSize, c.keptBytes + added.size());
    EXPECT_EQ(bytes.size(), fields.DataOffset + fields.DataSize + c.trailing.size());
    EXPECT_EQ(fields.RiffSize, bytes.size() - 8);
    EXPECT_TRUE(SameBytes(bytes.substr(fields.DataOffset, c.keptBytes), oldData.substr(0, c.keptBytes)));
    EXPECT_TRUE(SameBytes(bytes.substr(fields.DataOffset + c.keptBytes, added.size()), added));
    EXPECT_TRUE(SameBytes(bytes.substr(fields.DataOffset + fields.DataSize), c.trailing));
    EXPECT_TRUE(boxes_.Texts().empty());
    CWavMusic reader(name.c_str());
    ASSERT_TRUE(reader.GetMusicInfo());
    EXPECT_EQ(reader.MusicAttributes.DurationMs, (c.keptBytes + added.size()) * 1000 / 176400);
}

const std::string ListChunk = Chunk("LIST", "INFOINAM" + recordtest::Le32(6) + std::string("Title\0", 6));
const std::string TwoChunks = ListChunk + Chunk("id3 ", std::string(5001, 'x'));

INSTANTIATE_TEST_SUITE_P(Cases, WavContinueTest,
                         testing::Values(ContinueCase{"AtTheEnd", 1000, 1000, 176400, "", 0},
                                         ContinueCase{"InTheMiddle", 250, 1000, 44100, "", 0},
                                         ContinueCase{"FromTheStart", 0, 1000, 0, "", 0},
                                         ContinueCase{"OldLengthUnknown", 300, 0, 176400, "", 0},
                                         ContinueCase{"ListAtTheEnd", 1000, 1000, 176400, ListChunk, 0},
                                         ContinueCase{"ListInTheMiddle", 250, 1000, 44100, ListChunk, 0},
                                         ContinueCase{"TwoChunksFromTheStart", 0, 1000, 0, TwoChunks, 0},
                                         // After a crash: the size fields say more than the file holds.
                                         ContinueCase{"CutFileAtItsRealEnd", 1000, 1000, 88200, "", 22050},
                                         ContinueCase{"CutFileInTheMiddle", 500, 1000, 44100, "", 22050}),
                         testsupport::CaseName());

struct RefusalCase {
    const char* name;
    std::string oldFile;
    std::string text;
};

class WavContinueRefusalTest : public WavWriterTest, public testing::WithParamInterface<RefusalCase> {};

// InitWriter has to check the form, both chunks and the format before it changes anything. The old
// file is compared byte for byte afterwards, since it may be the user's only copy of a recording.
TEST_P(WavContinueRefusalTest, ReportsAndLeavesTheFileUntouched) {
    const RefusalCase& c = GetParam();
    const std::string name = folder_.File("old.wav");
    WriteBytes(name, c.oldFile);
    // Asks to continue at half of the old length, so a file cut before the check would come out
    // shorter than it was.
    auto writer = RecordingWriter(name, 2, 1, 500, 1000);
    EXPECT_FALSE(writer->InitWriter()) << c.name;
    EXPECT_TRUE(SameBytes(ReadBytes(name), c.oldFile)) << c.name;
    ASSERT_EQ(boxes_.Boxes().size(), 1u) << c.name;
    EXPECT_EQ(boxes_.Boxes()[0].text, c.text + " - " + name) << c.name;
    EXPECT_EQ(boxes_.Boxes()[0].caption, "Record") << c.name;
}

const std::string OldData(4000, '\x11');
const std::string DifferentFormat = "The file's format differs from the recording's; it cannot be continued.";

INSTANTIATE_TEST_SUITE_P(
    Cases, WavContinueRefusalTest,
    testing::Values(
        RefusalCase{"mono file", WavFile(1, 44100, OldData), DifferentFormat},
        RefusalCase{"other rate", WavFile(2, 22050, OldData), DifferentFormat},
        RefusalCase{"8 bits",
                    Riff("WAVE", Chunk("fmt ", PcmFormatPayload(1, 2, 44100, 8)) + Chunk("data", OldData)),
                    DifferentFormat},
        RefusalCase{"not PCM",
                    Riff("WAVE", Chunk("fmt ", PcmFormatPayload(3, 2, 44100, 16)) + Chunk("data", OldData)),
                    DifferentFormat},
        RefusalCase{"no data chunk", Riff("WAVE", Chunk("fmt ", PcmFormatPayload(1, 2, 44100, 16))),
                    "Chunk not found. data"},
        RefusalCase{"no fmt chunk", Riff("WAVE", Chunk("data", OldData)), "Chunk not found. fmt"},
        RefusalCase{"not a WAVE form", Riff("AVI ", Chunk("data", OldData)), "RIFF not found. WAVE"}),
    testsupport::CaseName());

// Continuing needs an existing file and must not create one when it is missing, which the last
// check confirms. Creating fails because the parent folders do not exist, and InitWriter does not
// make them.
TEST_F(WavWriterTest, OpenFailuresReportTheOpenTextAndFail) {
    const std::string missing = folder_.File("missing.wav");
    auto continuing = RecordingWriter(missing, 2, 1, 0, 1000);
    EXPECT_FALSE(continuing->InitWriter());
    auto creating = RecordingWriter(folder_.File("no/such/folder.wav"));
    EXPECT_FALSE(creating->InitWriter());
    const auto texts = boxes_.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].ends_with(" - " + missing)) << texts[0];
    EXPECT_TRUE(texts[1].ends_with(" - " + folder_.File("no/such/folder.wav"))) << texts[1];
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// Both calls fail with a message of their own, and no file appears: constructing the writer does
// not touch the disk.
TEST_F(WavWriterTest, WritingBeforeASuccessfulInitWriterIsReported) {
    const std::string name = folder_.File("never.wav");
    auto writer = RecordingWriter(name);
    const std::string samples = SampleBytes(Tone(16, 2, 100));
    EXPECT_FALSE(writer->WriteSamples(samples.data(), samples.size()));
    EXPECT_FALSE(writer->CloseWriter());
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Must InitWriter before WriteSamples. - " + name,
                                                        "Must InitWriter before CloseWriter. - " + name}));
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(WavWriterTest, FullDiskReportsOnceAndLeavesAValidFile) {
    const std::string name = folder_.File("full.wav");
    const std::string buffer = SampleBytes(Tone(1024, 2, 16384));
    auto writer = RecordingWriter(name);
    int refused = 0;
    {
        // The limit holds for the whole process, so it is kept to this block and lifted before the
        // file is read back.
        const FileSizeLimit limit(100000);
        ASSERT_TRUE(writer->InitWriter());
        // 60 buffers of 4096 bytes are 245760, well past the limit of 100000, so some writes must
        // fail. Writing goes on after the first failure to show that repeated refusals give a
        // single message.
        for (int i = 0; i < 60; ++i) {
            refused += writer->WriteSamples(buffer.data(), buffer.size()) ? 0 : 1;
        }
        // Called while the limit still holds, as on a disk that stays full: the sizes in the
        // header must be brought up to date without the file growing.
        writer->CloseWriter();
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"mmioWrite Failed. - " + name});
    const std::string bytes = ReadBytes(name);
    const auto fields = ParseWav(bytes);
    EXPECT_GT(fields.DataSize, 0u);
    // A partly written block must not leave half a frame at the end; a stereo frame is 4 bytes.
    EXPECT_EQ(fields.DataSize % 4, 0u);
    EXPECT_EQ(bytes.size(), fields.DataOffset + fields.DataSize);
    EXPECT_EQ(fields.RiffSize, bytes.size() - 8);
    // Each whole block in the file must equal the buffer, so a gap or a shift at the point of
    // failure is found. A shorter rest at the end is not compared.
    for (std::size_t offset = 0; offset + buffer.size() <= fields.DataSize; offset += buffer.size()) {
        ASSERT_TRUE(SameBytes(bytes.substr(fields.DataOffset + offset, buffer.size()), buffer))
            << "at " << offset;
    }
}

} // namespace
