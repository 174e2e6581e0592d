// CMp3Music's reader operations through the decoder component: probes of constant-rate, variable-rate and
// tagged files and of files that are none; conversions into a sink from a start position to their end,
// cancelled, refused, failing to start, or taken over by a probe.
#include "CaseNames.h"
#include "GlueFixture.h"
#include "RecordingSink.h"
#include "mp3/Mp3Music.h"

#include <filesystem>

namespace mp3dectest {
namespace {

using testsupport::PrintTo;
using testsupport::PumpFor;
using testsupport::PumpUntil;
using testsupport::RecordingSink;

// Each case builds its own file from a TTone, so the expected values come from the tone that made
// the file and not from fixed numbers.
class ProbeMp3 : public GlueFixture, public testing::WithParamInterface<TToneCase> {};

TEST_P(ProbeMp3, FillsFormatAndExactLength) {
    const TTone& tone = GetParam().tone;
    CMp3Music music(Make("probe.mp3", tone).c_str());
    ASSERT_EQ(music.GetMusicInfo(), win::TRUE);
    const TMusicAttributes& info = music.MusicAttributes;
    EXPECT_EQ(info.SampleRate, tone.SampleRate);
    EXPECT_EQ(info.Channels, tone.Channels);
    EXPECT_EQ(info.BitsPerSample, 16);
    // A constant rate has to come back exactly. A variable-rate file has no rate known beforehand,
    // so only a range strictly between 8 and 320 is checked there.
    if (tone.Kind == Rate::Constant) {
        EXPECT_EQ(info.BitRate, tone.BitRateKbps);
    } else {
        EXPECT_GT(info.BitRate, 8);
        EXPECT_LT(info.BitRate, 320);
    }
    // The length must match to the millisecond for variable-rate and tagged files too, so a length
    // estimated from file size and bit rate would not pass: the Id3 tags add bytes that hold no
    // sound.
    EXPECT_EQ(info.DurationMs, tone.LengthMs());
    EXPECT_EQ(info.StartMs, 0);
    // Nothing has been skipped while StartMs is 0, so the remaining time equals the whole
    // duration.
    EXPECT_EQ(info.RemainingMs, info.DurationMs);
    EXPECT_TRUE(Boxes.Texts().empty());
}

// A field left out keeps TTone's default, so a case names just what it varies. Designated
// initializers must follow the order in which TTone declares its fields.
const TToneCase ProbeCases[] = {
    {"ConstantStereo", {.BitRateKbps = 128}},
    {"ConstantMono", {.SampleRate = 16000, .Channels = 1, .BitRateKbps = 32, .Seconds = 5}},
    {"Variable", {.SampleRate = 48000, .Kind = Rate::Variable, .Quality = 3, .Seconds = 4.5}},
    {"Tagged", {.BitRateKbps = 96, .Id3Tags = true}},
};
INSTANTIATE_TEST_SUITE_P(Files, ProbeMp3, testing::ValuesIn(ProbeCases), testsupport::CaseName());

struct TNonMp3Case {
    const char* name;
    const char* bytes; // none: the file does not exist
};

class NonMp3File : public GlueFixture, public testing::WithParamInterface<TNonMp3Case> {
protected:
    // Returns the path even when no file was written. A null bytes pointer leaves the file
    // missing, while an empty string creates a file of zero length; the two reach the reader as
    // different failures.
    std::string WriteFile() {
        const std::string path = Folder.File("bad.mp3");
        if (GetParam().bytes != nullptr) {
            recordtest::WriteBytes(path, GetParam().bytes);
        }
        return path;
    }
};

TEST_P(NonMp3File, ProbeReportsAndLeavesTheComponentStopped) {
    const std::string path = WriteFile();
    CMp3Music music(path.c_str());
    EXPECT_EQ(music.GetMusicInfo(), win::FALSE);
    // Comparing the whole list checks the wording and also that exactly one box appeared.
    EXPECT_EQ(Boxes.Texts(), std::vector<std::string>{"Failed to get mp3 information. - " + path});
    EXPECT_EQ(music.MusicAttributes.SampleRate, 0);
    EXPECT_EQ(music.MusicAttributes.DurationMs, 0);
    EXPECT_EQ(music.MusicAttributes.RemainingMs, 0);
    EXPECT_LT(Decoder->GetLength(), 0) << "the component still plays";

    // The second object works through the same shared Decoder, so its success shows that the
    // failed probe left nothing behind that blocks the next one.
    CMp3Music next(Make("good.mp3", {}).c_str());
    EXPECT_EQ(next.GetMusicInfo(), win::TRUE) << "a probe after the failed one";
}

// StartConvert is called here without a probe before it. The test does not pump messages before
// its checks, so the sink must already be closed when StartConvert returns, and the cancel that
// follows must not close it again.
TEST_P(NonMp3File, StartClosesTheSinkOnceWithoutAMessage) {
    CMp3Music music(WriteFile().c_str());
    RecordingSink sink;
    EXPECT_EQ(music.StartConvert(&sink), win::FALSE);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_EQ(sink.Blocks(), 0);
    EXPECT_TRUE(Boxes.Texts().empty());
    EXPECT_EQ(music.CancelConvert(), win::TRUE);
    EXPECT_EQ(sink.Closes(), 1);
}

const TNonMp3Case NonMp3Files[] = {
    {"Missing", nullptr},
    {"Empty", ""},
    {"Text", "This is a text file, not an MP3 file.\n"},
};
INSTANTIATE_TEST_SUITE_P(Files, NonMp3File, testing::ValuesIn(NonMp3Files), testsupport::CaseName());

// The frames follow from the length left after startMs: from 1000 ms, 2 s of the 3 s remain, which
// is 2 * 44100 = 88200 frames. A start at or past the end leaves 0.
struct TPlayCase {
    const char* name;
    std::int64_t startMs;
    std::int64_t frames; // that the 3 s stereo tone at 44100 Hz delivers from there
};

class PlayMp3 : public GlueFixture, public testing::WithParamInterface<TPlayCase> {};

TEST_P(PlayMp3, DeliversFromTheStartOnItsThreadThenClosesTheSinkOnceOnTheGuiThread) {
    CMp3Music music(Make("play.mp3", {}).c_str());
    ASSERT_EQ(music.GetMusicInfo(), win::TRUE);
    // Set after the probe, which leaves StartMs at 0.
    music.MusicAttributes.StartMs = GetParam().startMs;
    RecordingSink sink;
    ASSERT_EQ(music.StartConvert(&sink), win::TRUE);
    // Pumping is part of the conversion's end: the close is expected on this thread, so a plain
    // sleep would not let it happen.
    ASSERT_TRUE(PumpUntil([&] { return sink.Closes() > 0; }, 10000)) << "the conversion never ended";

    // A 16-bit stereo frame takes 4 bytes, so the full tone gives 132300 * 4 = 529200 bytes.
    // Equality catches both a lost tail and a block delivered twice.
    EXPECT_EQ(sink.Data().size(), static_cast<std::size_t>(GetParam().frames * 4));
    EXPECT_EQ(sink.CloseThread(), std::this_thread::get_id());
    // With a start at or past the end no block arrives, and then WriteThread holds no thread to
    // compare.
    if (sink.Blocks() > 0) {
        EXPECT_NE(sink.WriteThread(), std::this_thread::get_id());
    }
    EXPECT_EQ(music.CancelConvert(), win::TRUE) << "a cancel after the end";
    // Gives a late message or block time to arrive, so that a second close or a write after the
    // close would show in the counts below.
    PumpFor(30);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_FALSE(sink.WroteAfterClose());
    EXPECT_TRUE(Boxes.Texts().empty());
}

const TPlayCase PlayCases[] = {
    {"FromTheStart", 0, 132300},
    {"FromOneSecond", 1000, 88200},
    {"FromTheEnd", 3000, 0},
    {"FromPastTheEnd", 3600000, 0},
};
INSTANTIATE_TEST_SUITE_P(Starts, PlayMp3, testing::ValuesIn(PlayCases), testsupport::CaseName());

// A long file probed and converting into sink, which has taken a first block.
class Converting : public GlueFixture {
protected:
    // Delivery begins in here on another thread, so a test sets the sink's delay, refusal or close
    // hook before calling it. On return at least one block has arrived and, with 20 s of sound,
    // the conversion is still far from its natural end.
    void Start() {
        ASSERT_EQ(Music.GetMusicInfo(), win::TRUE);
        ASSERT_EQ(Music.StartConvert(&Sink), win::TRUE);
        ASSERT_TRUE(PumpUntil([&] { return Sink.Blocks() > 0; }, 5000)) << "no block came";
    }

    CMp3Music Music{Make("long.mp3", {.Seconds = 20}).c_str()};
    RecordingSink Sink;
};

TEST_F(Converting, CancelStopsTheDeliveryBeforeItClosesTheSinkOnce) {
    // Slowing each block makes it likely that the cancel arrives while a write is running, which
    // is the moment ClosedDuringWrite has to catch.
    Sink.SetBlockDelayMs(10);
    Start();
    EXPECT_EQ(Music.CancelConvert(), win::TRUE);
    EXPECT_EQ(Sink.Closes(), 1);
    EXPECT_FALSE(Sink.ClosedDuringWrite());
    // The count is taken right after CancelConvert returns; from then on the delivery has to be
    // over, not merely asked to end.
    const int blocks = Sink.Blocks();
    PumpFor(60);
    EXPECT_EQ(Sink.Blocks(), blocks) << "blocks after the cancel";
    EXPECT_EQ(Sink.Closes(), 1);
    EXPECT_EQ(Music.CancelConvert(), win::TRUE);
    EXPECT_EQ(Sink.Closes(), 1) << "a second cancel closed again";
}

TEST_F(Converting, ARefusedBlockStopsTheDeliveryAndClosesTheSinkOnce) {
    Sink.RefuseFrom(3);
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Sink.Closes() > 0; }, 5000)) << "the refusal never ended it";
    PumpFor(60);
    // A higher count would mean that the decoder went on feeding the sink while the close was
    // still on its way.
    EXPECT_EQ(Sink.Blocks(), 3) << "blocks after the refusal";
    EXPECT_EQ(Sink.Closes(), 1);
    EXPECT_FALSE(Sink.ClosedDuringWrite());
    EXPECT_EQ(Music.CancelConvert(), win::TRUE);
    EXPECT_EQ(Sink.Closes(), 1);
}

// A component that starts and then never asks for PCM.
std::atomic<int> SilentStops{0};
int StopsAtPlay = -1;
int SilentPlay(const char*) {
    // Notes how many stops came before Play. A start may stop the component beforehand, and such a
    // stop must not pass for the one expected after the wait has run out.
    StopsAtPlay = SilentStops;
    return 0;
}
void SilentStop() {
    ++SilentStops;
}

TEST_F(GlueFixture, AStartWhoseWaitRunsOutStopsTheComponentThenClosesTheSinkOnce) {
    CMp3Music music(Make("silent.mp3", {}).c_str());
    ASSERT_EQ(music.GetMusicInfo(), win::TRUE);
    TDecoderDescriptor* const component = Decoder;
    // A copy of the real descriptor with two entries replaced, so the other calls still reach the
    // real component.
    TDecoderDescriptor silent = *component;
    silent.Play = SilentPlay;
    silent.Stop = SilentStop;
    RecordingSink sink;
    int stopsAtClose = -1;
    // Captures the stop count at the moment of the close; read after StartConvert, it could no
    // longer tell which of the two came first.
    sink.SetCloseHook([&] { stopsAtClose = SilentStops; });
    Decoder = &silent;
    const win::BOOL started = music.StartConvert(&sink);
    // The global has to leave the local copy before that goes out of scope, and later tests need
    // the real component.
    Decoder = component;
    EXPECT_EQ(started, win::FALSE);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_GT(stopsAtClose, StopsAtPlay) << "the sink was closed before the component was stopped";
    EXPECT_TRUE(Boxes.Texts().empty());
}

TEST_F(Converting, AProbeEndsTheAttachedConversionAndNeverFeedsItsSink) {
    Sink.SetBlockDelayMs(5);
    int blocksAtClose = -1;
    // Remembers how many blocks had come when the sink was closed, so that a block arriving later
    // shows as a difference.
    Sink.SetCloseHook([&] { blocksAtClose = Sink.Blocks(); });
    Start();

    // Rate, channels and length all differ from the running 20 s tone, so values left over from
    // that conversion cannot pass for the probe's result.
    CMp3Music probed(Make("probed.mp3", {.SampleRate = 22050, .Channels = 1}).c_str());
    ASSERT_EQ(probed.GetMusicInfo(), win::TRUE);
    EXPECT_EQ(probed.MusicAttributes.SampleRate, 22050);
    EXPECT_EQ(probed.MusicAttributes.Channels, 1);
    EXPECT_EQ(probed.MusicAttributes.DurationMs, 3000);
    // No pumping happens between the probe and this check, so the old sink must be closed by the
    // time GetMusicInfo returns.
    EXPECT_EQ(Sink.Closes(), 1);
    EXPECT_FALSE(Sink.ClosedDuringWrite());
    PumpFor(60);
    EXPECT_EQ(Sink.Blocks(), blocksAtClose) << "the sink was fed after the probe took over";
    EXPECT_EQ(Music.CancelConvert(), win::TRUE);
    EXPECT_EQ(Sink.Closes(), 1);
}

} // namespace
} // namespace mp3dectest
