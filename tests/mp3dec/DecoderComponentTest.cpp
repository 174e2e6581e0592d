// The decoder component on its own, driven through its descriptor by a test host: format and exact length
// of constant-rate, variable-rate and tagged files; a decode that delivers the whole tone; seeks; a Stop
// that returns only after the decoding thread left every callback; files that are no MP3 audio.
#include "CaseNames.h"
#include "ComponentHost.h"
#include "Mp3Files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace mp3dectest {
namespace {

using testsupport::PrintTo;

// Drives the decoder through Play, SetPosition, GetLength and Stop, and judges it by what the
// host's callbacks recorded. Make encodes a tone, and Start plays it and returns at the first
// CanWrite. What CanWrite answers is the tests' throttle: 0 holds the decoder before any PCM is
// written, and this constant, in bytes, lets it flow. Tests that count samples wait for the
// end-of-file message before they stop the host and read the PCM. WaitFor must do the waiting,
// since that message is counted only when the test thread dispatches it.
constexpr int Writable = 32768;

class DecoderComponent : public testing::Test {
protected:
    TMp3File Make(const TTone& tone) {
        TMp3File file = MakeMp3(Folder, "tone.mp3", tone);
        // ASSERT macros need a void function, so the failure is only recorded here and callers
        // check Path themselves before going on.
        EXPECT_FALSE(file.Path.empty()) << "ffmpeg could not encode the test tone";
        return file;
    }
    // Plays a file with the host answering CanWrite with writable, until the first CanWrite.
    void Start(const TMp3File& file, int writable) {
        // Set before Play, because the decoder may ask CanWrite as soon as it runs and would
        // otherwise get the answer of an earlier setting.
        Host.SetWritable(writable);
        ASSERT_EQ(Host.Decoder().Play(file.Path.c_str()), 0) << file.Path;
        ASSERT_TRUE(Host.WaitFor([&] { return Host.CanWriteCount() > 0; })) << "no CanWrite after Play";
    }
    // Call only after Host.Stop(). The first check catches a callback still running when Stop
    // returned; the sleep gives a surviving thread time to make a late one.
    void ExpectNoLateCallbacks() {
        EXPECT_EQ(Host.InsideCallbacks(), 0) << "Stop returned while a callback ran";
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(Host.CallsAfterStop(), 0) << "a callback came after Stop";
    }

    // Members are destroyed in reverse order, so Host goes first, while the folder with the file
    // being played still exists.
    TempFolder Folder;
    ComponentHost Host;
};

class ProbeFile : public DecoderComponent, public testing::WithParamInterface<TToneCase> {};

TEST_P(ProbeFile, ReportsFormatBitRateAndExactLengthWhileHeld) {
    const TTone& tone = GetParam().tone;
    const TMp3File file = Make(tone);
    ASSERT_FALSE(file.Path.empty());
    Start(file, 0);

    const auto opens = Host.Opens();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].SampleRate, tone.SampleRate);
    EXPECT_EQ(opens[0].Channels, tone.Channels);
    EXPECT_EQ(opens[0].Bits, 16);
    const auto infos = Host.Infos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].Channels, tone.Channels);
    if (tone.Kind == Rate::Constant) {
        EXPECT_EQ(infos[0].BitRateKbps, tone.BitRateKbps);
    } else {
        // Mean rate is audio bits over time: 145000 bytes over 7.25 s give 145000 * 8 / 7.25 /
        // 1000 = 160 kbps, so 144 to 176 would pass. Tag bytes are taken off first because they
        // carry no sound and would raise the mean, most of all in a short file.
        const double audioBytes = double(std::filesystem::file_size(file.Path) - file.TagBytes);
        const double meanKbps = audioBytes * 8 / tone.Seconds / 1000;
        EXPECT_NEAR(infos[0].BitRateKbps, meanKbps, meanKbps * 0.1);
    }
    // Must not count the encoder's padding: 3 s at 44100 Hz are 132300 samples, but whole frames
    // of 1152 would make 132480, or 3004 ms instead of 3000.
    EXPECT_EQ(Host.Decoder().GetLength(), tone.LengthMs());

    // Held: the component keeps asking and writes nothing.
    ASSERT_TRUE(Host.WaitFor([&] { return Host.CanWriteCount() > 3; }));
    EXPECT_EQ(Host.WriteCount(), 0);
    Host.Stop();
    EXPECT_LT(Host.Decoder().GetLength(), 0) << "a length after Stop";
    ExpectNoLateCallbacks();
}

// Fields left out keep TTone's defaults: 44100 Hz, stereo, constant 128 kbps, 3 s. Those given
// must follow the order of their declaration in TTone.
const TToneCase ProbeCases[] = {
    {"ConstantStereo44100", {.SampleRate = 44100, .Channels = 2, .BitRateKbps = 128}},
    {"ConstantMono22050", {.SampleRate = 22050, .Channels = 1, .BitRateKbps = 64}},
    {"ConstantStereo48000Long", {.SampleRate = 48000, .Channels = 2, .BitRateKbps = 192, .Seconds = 20.5}},
    {"VariableStereo44100", {.SampleRate = 44100, .Channels = 2, .Kind = Rate::Variable, .Quality = 0}},
    {"VariableMono32000", {.SampleRate = 32000, .Channels = 1, .Kind = Rate::Variable, .Quality = 6}},
    {"TaggedConstant", {.BitRateKbps = 128, .Id3Tags = true}},
    {"TaggedVariable", {.Kind = Rate::Variable, .Quality = 4, .Id3Tags = true, .Seconds = 7.25}},
};
INSTANTIATE_TEST_SUITE_P(Files, ProbeFile, testing::ValuesIn(ProbeCases), testsupport::CaseName());

class DecodeFile : public DecoderComponent, public testing::WithParamInterface<TToneCase> {};

TEST_P(DecodeFile, DeliversTheWholeToneInOfferedBlocksThenPostsOneEnd) {
    const TTone& tone = GetParam().tone;
    const TMp3File file = Make(tone);
    ASSERT_FALSE(file.Path.empty());
    Start(file, Writable);
    ASSERT_TRUE(Host.WaitFor([&] { return Host.EofCount() > 0; })) << "no end of file";
    Host.Stop();

    const auto pcm = Host.Pcm();
    // Pcm() holds 16-bit samples, hence the 2. ConstantStereo must give 132300 frames * 2 channels
    // * 2 bytes = 529200 bytes, with neither encoder delay nor padding left in.
    EXPECT_EQ(static_cast<std::int64_t>(pcm.size()) * 2, tone.PcmBytes());
    EXPECT_LE(Host.LargestWrite(), Writable);
    EXPECT_TRUE(Host.WritesWholeFrames());
    EXPECT_NEAR(ToneHz(pcm, tone.Channels, tone.SampleRate), tone.Hz, tone.Hz * 0.01);
    // The tone is encoded at half of full scale; the margin allows for the lossy coding, which
    // does not keep peaks exactly.
    EXPECT_NEAR(Peak(pcm), 16384, 1200);
    EXPECT_EQ(Host.EofCount(), 1);
    ExpectNoLateCallbacks();
}

const TToneCase DecodeCases[] = {
    {"ConstantStereo", {.BitRateKbps = 128}},
    {"VariableMono", {.SampleRate = 22050, .Channels = 1, .Kind = Rate::Variable, .Hz = 440}},
    {"Tagged", {.SampleRate = 48000, .BitRateKbps = 160, .Id3Tags = true}},
};
INSTANTIATE_TEST_SUITE_P(Files, DecodeFile, testing::ValuesIn(DecodeCases), testsupport::CaseName());

struct TSeekCase {
    const char* name;
    int positionMs;
    int expectedFrames; // of the 3 s stereo tone at 44100 Hz
};

class SeekFile : public DecoderComponent, public testing::WithParamInterface<TSeekCase> {};

TEST_P(SeekFile, DecodesFromThePositionAfterFlushingToIt) {
    const TSeekCase& seek = GetParam();
    const TTone tone{.BitRateKbps = 128};
    const TMp3File file = Make(tone);
    ASSERT_FALSE(file.Path.empty());
    // Held from the start, so no PCM from before the seek can get into the count at the end.
    Start(file, 0);
    Host.Decoder().SetPosition(seek.positionMs);
    ASSERT_TRUE(Host.WaitFor([&] { return !Host.Flushes().empty(); })) << "no Flush after SetPosition";
    // One flush, carrying the position as requested: the PastTheEnd case expects 60000 here, not
    // the file's 3000.
    EXPECT_EQ(Host.Flushes(), std::vector<int>{seek.positionMs});
    EXPECT_EQ(Host.WriteCount(), 0) << "PCM before the hold was lifted";
    Host.SetWritable(Writable);
    ASSERT_TRUE(Host.WaitFor([&] { return Host.EofCount() > 0; })) << "no end of file";
    Host.Stop();
    EXPECT_EQ(Host.Pcm().size(), static_cast<std::size_t>(seek.expectedFrames) * 2);
}

// Frames left are (3000 - positionMs) * 44.1, so 2990 leaves 10 ms, or 441 frames. At or past the
// end nothing is left, yet the end of file must still be posted.
const TSeekCase SeekCases[] = {
    {"Start", 0, 132300},  {"OneSecond", 1000, 88200}, {"NearTheEnd", 2990, 441},
    {"AtTheEnd", 3000, 0}, {"PastTheEnd", 60000, 0},
};
INSTANTIATE_TEST_SUITE_P(Positions, SeekFile, testing::ValuesIn(SeekCases), testsupport::CaseName());

TEST_F(DecoderComponent, ASeekWhilePcmFlowsDropsWhatWasDecodedAhead) {
    const TMp3File file = Make({.Seconds = 10});
    ASSERT_FALSE(file.Path.empty());
    // Slows the decode so that the seek lands in the middle: 10 s are 1764000 bytes, at least 54
    // writes of 32768, which take about a second at 20 ms each.
    Host.SetWriteDelayMs(20);
    Start(file, Writable);
    ASSERT_TRUE(Host.WaitFor([&] { return Host.WriteCount() >= 2; }));
    // Holds the output before seeking, so that nothing decoded from the new position is written
    // until the count below is taken.
    Host.SetWritable(0);
    Host.Decoder().SetPosition(8000);
    ASSERT_TRUE(Host.WaitFor([&] { return !Host.Flushes().empty(); })) << "no Flush after SetPosition";
    // Taken after the flush and still under the hold: a write that was under way when the hold
    // began is counted as before the seek.
    const std::size_t beforeSeek = Host.Pcm().size();
    Host.SetWriteDelayMs(0);
    Host.SetWritable(Writable);
    ASSERT_TRUE(Host.WaitFor([&] { return Host.EofCount() > 0; })) << "no end of file";
    Host.Stop();
    EXPECT_EQ(Host.Pcm().size() - beforeSeek, 88200u * 2) << "only the last two seconds after the seek";
}

struct TStopCase {
    const char* name;
    int writable;
    int writeDelayMs;
};

class StopDecoding : public DecoderComponent, public testing::WithParamInterface<TStopCase> {};

TEST_P(StopDecoding, ReturnsOnlyAfterTheThreadLeftEveryCallback) {
    const TStopCase& stop = GetParam();
    const TMp3File file = Make({.Seconds = 10});
    ASSERT_FALSE(file.Path.empty());
    Host.SetWriteDelayMs(stop.writeDelayMs);
    Start(file, stop.writable);
    // The held case never writes, so waiting for a write there would only run into the timeout.
    if (stop.writable > 0) {
        ASSERT_TRUE(Host.WaitFor([&] { return Host.WriteCount() > 0; }));
    }
    Host.Stop();
    ExpectNoLateCallbacks();
    // Pumps messages for 50 ms, since an end already posted to the window would otherwise go
    // unnoticed. Here the timeout is the expected outcome.
    EXPECT_FALSE(Host.WaitFor([&] { return Host.EofCount() > 0; }, 50)) << "an end after Stop";
}

const TStopCase StopCases[] = {
    {"WhileHeld", 0, 0},
    {"WhileWriting", Writable, 40},
};
INSTANTIATE_TEST_SUITE_P(States, StopDecoding, testing::ValuesIn(StopCases), testsupport::CaseName());

TEST_F(DecoderComponent, PlayOfAnotherFileTakesOverTheRunningDecode) {
    const TMp3File first = MakeMp3(Folder, "first.mp3", {.SampleRate = 22050, .Channels = 1, .Seconds = 10});
    const TMp3File second = MakeMp3(Folder, "second.mp3", {.SampleRate = 44100, .Channels = 2});
    ASSERT_FALSE(first.Path.empty());
    ASSERT_FALSE(second.Path.empty());
    // The first file stays held, so it adds no PCM, and its different rate and channel count tell
    // its Open from the second one's. There is no Stop in between: Play itself must end the first
    // decode.
    Start(first, 0);
    ASSERT_EQ(Host.Decoder().Play(second.Path.c_str()), 0);
    Host.SetWritable(Writable);
    ASSERT_TRUE(Host.WaitFor([&] { return Host.EofCount() > 0; }));
    Host.Stop();
    ASSERT_EQ(Host.Opens().size(), 2u);
    EXPECT_EQ(Host.Opens()[1].SampleRate, 44100);
    EXPECT_EQ(Host.Pcm().size(), 132300u * 2) << "only the second file's PCM";
    EXPECT_EQ(Host.EofCount(), 1);
}

struct TBadFileCase {
    const char* name;
    std::string bytes; // the file's content; a case named Missing has no file
};

class RefuseFile : public DecoderComponent, public testing::WithParamInterface<TBadFileCase> {};

TEST_P(RefuseFile, PlayFailsWithoutCallbacks) {
    const std::string path = Folder.File("bad.mp3");
    // Missing and Empty both have empty bytes; the name alone decides whether a file is written.
    if (std::string(GetParam().name) != "Missing") {
        recordtest::WriteBytes(path, GetParam().bytes);
    }
    EXPECT_NE(Host.Decoder().Play(path.c_str()), 0);
    EXPECT_LT(Host.Decoder().GetLength(), 0);
    EXPECT_FALSE(Host.WaitFor([&] { return Host.CanWriteCount() > 0; }, 50));
    EXPECT_TRUE(Host.Opens().empty());
}

// TagOnly passes the length 10 explicitly because its literal contains zero bytes; without it the
// string would end after the fourth character.
const TBadFileCase BadFiles[] = {
    {"Missing", ""},
    {"Empty", ""},
    {"Text", std::string(20000, 'x')},
    {"Wave", recordtest::WavFile(2, 44100, recordtest::SampleBytes(recordtest::Tone(44100, 2, 16384)))},
    {"TagOnly", std::string("ID3\x03\x00\x00\x00\x00\x00\x10", 10) + std::string(16, '\0')},
};
INSTANTIATE_TEST_SUITE_P(Files, RefuseFile, testing::ValuesIn(BadFiles), testsupport::CaseName());

// On Linux a directory can be opened for reading and fails only when read, so a successful open
// does not prove that there is a file to play.
TEST_F(DecoderComponent, RefusesADirectory) {
    EXPECT_NE(Host.Decoder().Play(Folder.File("").c_str()), 0);
}

struct TDamageCase {
    const char* name;
    double keepFraction; // of the file's bytes, from the start
    bool garbleMiddle;   // overwrite a stretch in the middle with noise
};

class DamagedFile : public DecoderComponent, public testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedFile, DecodesWhatItCanAndEnds) {
    const TTone tone{.Seconds = 4};
    const TMp3File file = Make(tone);
    ASSERT_FALSE(file.Path.empty());
    std::string bytes = recordtest::ReadBytes(file.Path);
    bytes.resize(static_cast<std::size_t>(bytes.size() * GetParam().keepFraction));
    if (GetParam().garbleMiddle) {
        // Repeatable noise with values from 0 to 250, so no byte is 0xFF, with which an MP3 frame
        // header begins. The 3000 bytes are under 5% of the roughly 64000 that 4 s at 128 kbps
        // take, so the stretch ends well inside the file.
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) {
            bytes[i] = static_cast<char>(i * 7919 % 251);
        }
    }
    recordtest::WriteBytes(file.Path, bytes);
    Start(file, Writable);
    ASSERT_TRUE(Host.WaitFor([&] { return Host.EofCount() > 0; })) << "a damaged file never ended";
    Host.Stop();
    const auto bytesOut = static_cast<double>(Host.Pcm().size() * 2);
    // The whole tone is 705600 bytes of PCM. CutInHalf must give more than 705600 * 0.5 * 0.8 =
    // 282240, which leaves room for frames lost at the damage.
    EXPECT_GT(bytesOut, tone.PcmBytes() * GetParam().keepFraction * 0.8);
    // At most one extra MP3 frame is tolerated: 1152 samples of 4 bytes each in stereo.
    EXPECT_LE(bytesOut, tone.PcmBytes() + 1152.0 * 4);
}

const TDamageCase DamageCases[] = {
    {"CutInHalf", 0.5, false},
    {"GarbledMiddle", 1.0, true},
};
INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, testing::ValuesIn(DamageCases), testsupport::CaseName());

} // namespace
} // namespace mp3dectest
