// The MP3 writer on new files: the encoded stream as peer tools see it, buffers of any size, and every way
// opening or writing the output can fail.
#include "Mp3Writer.h"

#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "Mp3TestSupport.h"
#include "Unprivileged.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace mp3test {
namespace {

using testsupport::PrintTo;

// Runs the MP3 writer into new, refused, unopenable and filling files, and compares its return
// values, its message boxes and the bytes left behind. A MessageBoxRecorder is set up before the
// writer in these tests, and its texts are compared whole, so an extra or repeated box fails as
// surely as a missing one. Successful output is judged by peer decoders, failed output by whether
// a file exists, stays unchanged or ends on a whole frame. The parameterised suites take their
// settings from the case tables below them.
struct NewFileCase {
    const char* name;
    WriterFormat format;
    std::size_t bufferBytes;
};

class Mp3NewFile : public testing::TestWithParam<NewFileCase> {};

TEST_P(Mp3NewFile, DecodesToTheToneAtAConstantBitRate) {
    const NewFileCase& c = GetParam();
    TempFolder dir;
    const std::string file = dir.File("tone.mp3");
    testsupport::MessageBoxRecorder boxes;
    const double seconds = 2.0;
    auto writer = MakeWriter(file, c.format);
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    EXPECT_TRUE(
        WriteAll(*writer, Tone(1000, seconds, c.format.sampleRate, c.format.channels), c.bufferBytes));
    EXPECT_EQ(writer->CloseWriter(), win::TRUE);
    // Destroying the writer before the box check means a message shown by its destructor would
    // fail the test too.
    writer.reset();
    EXPECT_TRUE(boxes.Texts().empty());

    const Decoded audio =
        ExpectConstantBitRateMp3(file, c.format.channels, c.format.sampleRate, c.format.bitRate);
    // The decoded sound may not be shorter than the input, but may be longer by the encoder's
    // delay and padding: at 44100 Hz up to 2257 / 44100 + 0.005, about 0.056 s.
    EXPECT_GE(audio.Seconds(), seconds);
    EXPECT_LE(audio.Seconds(), seconds + EncoderSlackSeconds(c.format.sampleRate));
    // Leaving out 0.2 s at each end keeps the silent delay and padding out of the count, which
    // then covers about 1600 periods.
    EXPECT_NEAR(ToneHz(audio, 0.2, seconds - 0.2), 1000, 5);
}

// The buffer size is in bytes, so 2048 mono and 4096 stereo both hold 1024 frames. The huge buffer
// exceeds the whole tone of 352800 bytes, so WriteAll makes a single call.
INSTANTIATE_TEST_SUITE_P(Formats, Mp3NewFile,
                         testing::Values(NewFileCase{"Mono44k128", {1, 44100, 128, 16}, 2048},
                                         NewFileCase{"Stereo44k128", {2, 44100, 128, 16}, 4096},
                                         NewFileCase{"Stereo22k64", {2, 22050, 64, 16}, 4096},
                                         NewFileCase{"Mono48k192", {1, 48000, 192, 16}, 1920},
                                         // An odd buffer that splits a frame: 2050 bytes are 1025 samples.
                                         NewFileCase{"StereoOddBuffers", {2, 44100, 128, 16}, 2050},
                                         // Far more than one encoder output buffer per call.
                                         NewFileCase{"StereoOneHugeBuffer", {2, 44100, 320, 16}, 1 << 22}),
                         testsupport::CaseName());

struct InitFailureCase {
    const char* name;
    WriterFormat format;
};

// The path is writable in these cases; only the format can make InitWriter fail.
class Mp3EncoderRefusal : public testing::TestWithParam<InitFailureCase> {};

TEST_P(Mp3EncoderRefusal, ReportsOnceAndLeavesNoFile) {
    TempFolder dir;
    const std::string file = dir.File("refused.mp3");
    testsupport::MessageBoxRecorder boxes;
    auto writer = MakeWriter(file, GetParam().format);
    EXPECT_EQ(writer->InitWriter(), win::FALSE);
    // Comparing the whole list checks both the text and that exactly one box appeared.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"BeInitStream Call failed. - " + file});
    EXPECT_FALSE(std::filesystem::exists(file));
    // A writer that did not open takes no buffers and says nothing more.
    EXPECT_FALSE(WriteAll(*writer, Tone(1000, 0.2, 44100, 2), 4096));
    // Closing a writer that never opened must return FALSE, and the count below shows that it
    // stays silent.
    EXPECT_EQ(writer->CloseWriter(), win::FALSE);
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

// Each case departs from 2 channels, 44100 Hz, 128 kbit/s and 16 bits in one value, so a refusal
// points at that value.
INSTANTIATE_TEST_SUITE_P(Formats, Mp3EncoderRefusal,
                         testing::Values(InitFailureCase{"ThreeChannels", {3, 44100, 128, 16}},
                                         InitFailureCase{"EightBit", {2, 44100, 128, 8}},
                                         InitFailureCase{"NoSampleRate", {2, 0, 128, 16}},
                                         InitFailureCase{"NoBitRate", {2, 44100, 0, 16}}),
                         testsupport::CaseName());

struct OpenFailureCase {
    const char* name;
    const char* relativeFile; // inside the test's folder
    bool continueExisting;
    // The system's error text for the failed open, expected inside the message.
    const char* cause;
};

class Mp3OpenFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(Mp3OpenFailure, ReportsTheCauseAndTakesNoBuffers) {
    const OpenFailureCase& c = GetParam();
    TempFolder dir;
    // Gives the two folder cases a directory where a file is expected; the other cases do not
    // touch it.
    std::filesystem::create_directory(dir.File("folder.mp3"));
    const std::string file = dir.File(c.relativeFile);
    testsupport::MessageBoxRecorder boxes;
    // The continuing writer starts at 0 ms of a supposed 1000 ms, although no such recording
    // exists, because the open has to fail before the position matters.
    auto writer = c.continueExisting ? MakeContinuingWriter(file, {}, {0, 1000}) : MakeWriter(file, {});
    EXPECT_EQ(writer->InitWriter(), win::FALSE);
    // The match is exact, so the doubled apostrophe is part of the expected text.
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{std::string("Can''t open file for write(Mp3Music::InitWriter) ") +
                                       c.cause + " - " + file});
    EXPECT_FALSE(WriteAll(*writer, Tone(1000, 0.5, 44100, 2), 4096));
    EXPECT_EQ(writer->CloseWriter(), win::FALSE);
    EXPECT_EQ(boxes.Texts().size(), 1u) << "no message after the failed open";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Mp3OpenFailure,
    testing::Values(OpenFailureCase{"MissingFolder", "no/such/folder/new.mp3", false,
                                    "No such file or directory"},
                    OpenFailureCase{"ContinueMissingFile", "absent.mp3", true, "No such file or directory"},
                    OpenFailureCase{"FolderAsNewFile", "folder.mp3", false, "Is a directory"},
                    OpenFailureCase{"FolderAsContinuedFile", "folder.mp3", true, "Is a directory"}),
    testsupport::CaseName());

// A plain TEST without the fixture above; the parameterised cases run under the prefix Paths/, so
// the shared suite name does not clash.
TEST(Mp3OpenFailure, ReadOnlyFileIsReportedAndKept) {
    TempFolder dir;
    const std::string file = dir.File("locked.mp3");
    ASSERT_TRUE(RecordFile(file, {}, Tone(1000, 0.5, 44100, 2)));
    // Other users need to pass through the folder to reach the file. Without this, the refusal
    // could come from the folder and the file's own mode would go untested.
    std::filesystem::permissions(std::filesystem::path(file).parent_path(),
                                 std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    // With no option given, permissions() replaces the mode, which leaves 0404: readable, with no
    // write bit for anyone.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    const std::string before = ReadBytes(file);
    // The boxes of both opens, one per line, and whether each open failed.
    const std::optional<std::string> shown = testsupport::RunUnprivileged([&] {
        // The recorder lives inside the lambda, so what it caught leaves only through the returned
        // string.
        testsupport::MessageBoxRecorder boxes;
        std::string failed;
        // Tries a new recording first and a continued one second, since both must be refused.
        for (const bool continueExisting : {false, true}) {
            auto writer =
                continueExisting ? MakeContinuingWriter(file, {}, {100, 500}) : MakeWriter(file, {});
            failed += writer->InitWriter() == win::FALSE ? "failed " : "opened ";
        }
        std::string lines = failed + "\n";
        for (const std::string& text : boxes.Texts()) {
            lines += text + "\n";
        }
        return lines;
    });
    // Root may write whatever the mode bits say, so as root both opens would succeed and prove
    // nothing.
    if (!shown) {
        GTEST_SKIP() << "cannot give up root's rights here, so the case cannot arise";
    }
    const std::string expected =
        "Can''t open file for write(Mp3Music::InitWriter) Permission denied - " + file + "\n";
    EXPECT_EQ(*shown, "failed failed \n" + expected + expected);
    // Neither attempt may have emptied or cut the existing recording.
    EXPECT_EQ(ReadBytes(file), before);
}

// /dev/full opens but refuses every write with "no space", and cannot be cut.
TEST(Mp3FullDisk, ALastingWriteFailureIsReportedOnce) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "/dev/full is not writable here";
    }
    testsupport::MessageBoxRecorder boxes;
    auto writer = MakeWriter("/dev/full", {});
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    // The 352800 bytes make 87 buffers, and WriteAll goes on after the first failure, so the
    // single box below shows that repeated failures are not reported again.
    EXPECT_FALSE(WriteAll(*writer, Tone(1000, 2.0, 44100, 2), 4096));
    EXPECT_EQ(writer->CloseWriter(), win::FALSE);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Write Sample To File Failed(Mp3Music::WriteSamples) No space left on device - "
                  "/dev/full"});
}

// Continuing at 500 of 1000 ms means dropping the old end, which a device file refuses with
// "Invalid argument". The open must fail then, before any sample is taken.
TEST(Mp3FullDisk, AFileThatCannotBeCutIsNotContinued) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "/dev/full is not writable here";
    }
    testsupport::MessageBoxRecorder boxes;
    auto writer = MakeContinuingWriter("/dev/full", {}, {500, 1000});
    EXPECT_EQ(writer->InitWriter(), win::FALSE);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Can''t open file for write(Mp3Music::InitWriter) Invalid argument - /dev/full"});
}

// A file-size limit stands in for a disk that fills mid-recording: the write that crosses it is partial.
TEST(Mp3FullDisk, TheFileEndsOnWholeFramesWhenTheDiskFills) {
    TempFolder dir;
    const std::string file = dir.File("filled.mp3");
    testsupport::MessageBoxRecorder boxes;
    // At 128 kbit/s, or 16000 bytes a second, the limit is reached after about 1.25 s of the 3 s
    // tone. Frames average 418 bytes, so 47 whole ones fit.
    constexpr std::size_t kLimitBytes = 20000;
    FileSizeLimit limit(kLimitBytes);
    auto writer = MakeWriter(file, {});
    // Results are only collected while the limit holds, because it applies to this process's other
    // file writes too, such as a redirected test log. The checks follow once it is lifted.
    const bool opened = writer->InitWriter() == win::TRUE;
    const bool written = opened && WriteAll(*writer, Tone(1000, 3.0, 44100, 2), 4096);
    const bool closed = opened && writer->CloseWriter() == win::TRUE;
    limit.Lift();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(written);
    EXPECT_FALSE(closed);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{
                  "Write Sample To File Failed(Mp3Music::WriteSamples) File too large - " + file});
    const std::string bytes = ReadBytes(file);
    // The lower bound makes sure the sound written before the failure is kept, not thrown away
    // with the partial frame.
    EXPECT_GT(bytes.size(), kLimitBytes / 2);
    EXPECT_LE(bytes.size(), kLimitBytes);
    EXPECT_TRUE(WalkFrames(bytes, 0, bytes.size()).contiguous) << "no partial frame at the end";
    EXPECT_EQ(DecodeMp3(file).messages, "");
}

TEST(Mp3Writer, CloseWriterWritesTheTagTextsItHolds) {
    TempFolder dir;
    const std::string file = dir.File("tagged.mp3");
    testsupport::MessageBoxRecorder boxes;
    auto writer = MakeWriter(file, {});
    // Set before InitWriter, and read back by ffprobe only after CloseWriter, when the file is
    // complete.
    writer->MusicAttributes.TagInfo.Title = "Closing Title";
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    WriteAll(*writer, Tone(1000, 0.5, 44100, 2), 4096);
    EXPECT_EQ(writer->CloseWriter(), win::TRUE);
    EXPECT_EQ(Probe(file, "format_tags=title"), "Closing Title");
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
} // namespace mp3test
