// PlayFile, PlayWomDone and StopPlay through the program's binding, with the test output standing in for
// the sound server: what is played, what comes back, and the one end of every playback.
#include "CaseNames.h"
#include "PlaybackFixture.h"
#include "win/WaveTestBackend.h"

#include <cstring>

namespace {

using testsupport::PrintTo;

using namespace playbacktest;
using win::wavetest::Pace;

class Exports : public EnginePlayback {
protected:
    // Turns on the test output for each test at its fastest pace. A test that needs another pace
    // or a failing open calls EnableOutput again before it plays.
    void SetUp() override {
        EnginePlayback::SetUp();
        EnableOutput(Pace::AsFastAsQueued);
    }
    void TearDown() override {
        // Checked after each test, so a playback that leaves its device open fails the test that
        // caused it. The statistics are read before the test output is switched off.
        EXPECT_EQ(win::wavetest::GetStats().openOutputs, 0u);
        win::wavetest::Disable();
    }
    static void EnableOutput(Pace pace, win::MMRESULT openResult = win::MMSYSERR_NOERROR) {
        win::wavetest::Config config;
        config.outputPace = pace;
        config.outputOpenResult = openResult;
        win::wavetest::Enable(config);
        // Starts the counts at zero, so the byte and open totals belong to what is played after
        // this call.
        win::wavetest::ResetStats();
    }
    // Waits for at least the given number of ends. A surplus end would satisfy it as well, so the
    // tests pump a little longer and then compare the exact count.
    bool PumpUntilEnds(std::size_t ends) {
        return testsupport::PumpUntil([&] { return host_.Count(WM_PLAYBACK_END) >= ends; }, WaitMs);
    }
    // Takes the handle from the first event recorded, which is the open message when a playback
    // has started; its WParam carries the device. Returns null when nothing has been recorded.
    win::HWAVEOUT LastDevice() const {
        return host_.Events().empty() ? nullptr
                                      : reinterpret_cast<win::HWAVEOUT>(host_.Events().front().WParam);
    }
};

struct TPlayCase {
    std::string name;
    TWavShape Shape;
    std::uint32_t StartMs;
    Pace OutputPace;
};

class PlaysToTheEnd : public Exports, public testing::WithParamInterface<TPlayCase> {};

TEST_P(PlaysToTheEnd, EveryByteFromTheStartThenOneEnd) {
    const TPlayCase& c = GetParam();
    EnableOutput(c.OutputPace);
    Play(WriteWav("tone.wav", c.Shape), c.StartMs);
    ASSERT_TRUE(host_.PumpUntilClosed(1, 1));
    // The playback is closed by now; the extra pumping gives a second end message the chance to
    // arrive and be counted.
    testsupport::PumpFor(30);

    const std::uint64_t bytes = BytesFrom(c.Shape, c.StartMs);
    EXPECT_EQ(win::wavetest::GetStats().outputBytesPlayed, bytes);
    EXPECT_EQ(host_.ReturnedBytes(), bytes);
    // Rounds up to whole buffers of 32768 bytes: one second of 16-bit stereo at 44100 Hz is 176400
    // bytes, so five full buffers and one of 12560 come back, 6 in all. With no bytes the result
    // is 0.
    EXPECT_EQ(host_.Count(win::MM_WOM_DONE), (bytes + 32767) / 32768);
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
    // Holds for the empty cases too: the device opens, no buffer is played, and the host still
    // gets its one end.
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_TRUE(host_.EndAfterLastBuffer());
    EXPECT_EQ(host_.Events().front().Message, win::MM_WOM_OPEN);
    EXPECT_EQ(host_.RefusedHandBacks(), 0u);
    EXPECT_TRUE(boxes_.Texts().empty());
    // The device of an ended playback belongs to none.
    win::WAVEHDR header{};
    // The handle was valid a moment ago, so this shows that an ended playback is no longer found
    // by its device.
    EXPECT_EQ(PlayWomDone(LastDevice(), &header), 0);
    // Stopping it afterwards changes nothing.
    EXPECT_EQ(StopPlay(), win::TRUE);
    testsupport::PumpFor(10);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
}

TWavShape Wav(int channels, int bits, int rate, int frames) {
    return TWavShape{channels, bits, rate, frames};
}

// The starts are chosen for their edges. 500 ms into one second leaves 22050 frames or 88200
// bytes, which is 3 buffers. 5 ms of 16-bit mono at 44100 Hz is 441 bytes, or 220.5 frames, so the
// start has to be brought to a whole frame, or the two bytes of each sample would be split. Starts
// at or past the end, and a file without frames, play nothing but end normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaysToTheEnd,
    testing::Values(TPlayCase{"StereoFromTheStart", Wav(2, 16, 44100, 44100), 0, Pace::AsFastAsQueued},
                    TPlayCase{"StereoInRealTime", Wav(2, 16, 44100, 22050), 0, Pace::RealTime},
                    TPlayCase{"StereoFrom500ms", Wav(2, 16, 44100, 44100), 500, Pace::AsFastAsQueued},
                    TPlayCase{"MonoFrom5msOnAWholeFrame", Wav(1, 16, 44100, 10000), 5, Pace::AsFastAsQueued},
                    TPlayCase{"EightBitMono", Wav(1, 8, 22050, 22050), 0, Pace::AsFastAsQueued},
                    TPlayCase{"StartAtTheEnd", Wav(2, 16, 44100, 44100), 1000, Pace::AsFastAsQueued},
                    TPlayCase{"StartPastTheEnd", Wav(2, 16, 44100, 44100), 60000, Pace::AsFastAsQueued},
                    TPlayCase{"EmptyFile", Wav(2, 16, 44100, 0), 0, Pace::AsFastAsQueued}),
    testsupport::CaseName());

// A case fails in one of three places: in the file's content, in the record type, or in the result
// with which the test output answers the open. The other two stay valid, so the box can be traced
// to a single cause.
struct TFailureCase {
    std::string name;
    std::string Content; // of the file; empty: no file
    std::int32_t RecordType;
    win::MMRESULT OpenResult;
    std::string Box; // the text before " - " and the file name; empty: no box
};

class FailedStart : public Exports, public testing::WithParamInterface<TFailureCase> {};

// Nothing plays, and the playback still ends, once.
TEST_P(FailedStart, EndsAtOnceWithoutPlaying) {
    const TFailureCase& c = GetParam();
    EnableOutput(Pace::AsFastAsQueued, c.OpenResult);
    const std::string file = folder_.File("broken.wav");
    if (!c.Content.empty()) {
        recordtest::WriteBytes(file, c.Content);
    }
    // Only the record type varies; the remaining fields are zero.
    const TMusicInfo info{c.RecordType, 0, 0, 0, {}, 0};
    // PlayFile returns TRUE even though nothing will play. The caller learns of the failure from
    // the box, if there is one, and from the end message, so a host that waits for the end is not
    // left hanging.
    EXPECT_EQ(PlayFile(host_.Handle(), file.c_str(), 0, &info), win::TRUE);
    ASSERT_TRUE(PumpUntilEnds(1));
    testsupport::PumpFor(30);

    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_EQ(host_.Count(win::MM_WOM_DONE), 0u);
    EXPECT_EQ(host_.Count(win::MM_WOM_OPEN), 0u);
    // Expected for a refused open as well, so this counter stays at 0 when the device turns the
    // player away.
    EXPECT_EQ(win::wavetest::GetStats().outputOpens, 0u);
    const auto texts = boxes_.Texts();
    if (c.Box.empty()) {
        EXPECT_TRUE(texts.empty());
    } else {
        ASSERT_EQ(texts.size(), 1u);
        // The player has no file name, the reader has.
        const std::string fileName = c.OpenResult == win::MMSYSERR_NOERROR ? file : "";
        EXPECT_EQ(texts[0], c.Box + " - " + fileName);
    }
    // After a failed start no playback is left over, so stopping has nothing to do and still
    // succeeds.
    EXPECT_EQ(StopPlay(), win::TRUE);
}

// A valid file, used where the record type or the device is to fail, so that the reader has
// nothing to complain about.
const std::string Tone = recordtest::WavFile(2, 44100, std::string(4000, '\x10'));
// Well formed as a RIFF file, but with format tag 3, which is floating point and not PCM. It gets
// past the chunk search and fails at the format check.
const std::string Float =
    recordtest::Riff("WAVE", recordtest::Chunk("fmt ", recordtest::PcmFormatPayload(3, 2, 44100, 32)) +
                                 recordtest::Chunk("data", std::string(800, '\0')));
// A tone whose format record has bytes at offset replaced: values no file of the engine's holds.
std::string PatchedTone(std::size_t offset, const std::string& bytes) {
    // In a wave format record the channel count is at offset 2, the sample rate at 4 and the block
    // alignment at 12. The replacement is as long as what it replaces, so the record keeps its
    // size and the later fields stay in place.
    std::string format = recordtest::PcmFormatPayload(1, 2, 44100, 16);
    format.replace(offset, bytes.size(), bytes);
    return recordtest::Riff("WAVE", recordtest::Chunk("fmt ", format) +
                                        recordtest::Chunk("data", std::string(4000, '\x10')));
}

// The patched rate of 0x80000000 is 2147483648, one more than a signed 32-bit int can hold. It,
// nine channels and a block alignment of zero are refused with the same text as the float file. An
// unknown record type ends without a box. Each open error listed has its own text, and the last
// case shows the general one for a code without.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStart,
    testing::Values(
        TFailureCase{"NotRiff", "not a wave file at all", 0, win::MMSYSERR_NOERROR,
                     "Can''t find WAVE riff/chunk!"},
        TFailureCase{"NotPcm", Float, 0, win::MMSYSERR_NOERROR, "Not PCM Format."},
        TFailureCase{"RateOf2To31", PatchedTone(4, recordtest::Le32(0x80000000)), 0, win::MMSYSERR_NOERROR,
                     "Not PCM Format."},
        TFailureCase{"NineChannels", PatchedTone(2, recordtest::Le16(9)), 0, win::MMSYSERR_NOERROR,
                     "Not PCM Format."},
        TFailureCase{"BlockAlignZero", PatchedTone(12, recordtest::Le16(0)), 0, win::MMSYSERR_NOERROR,
                     "Not PCM Format."},
        TFailureCase{"UnknownRecordType", Tone, 7, win::MMSYSERR_NOERROR, ""},
        TFailureCase{"BadDeviceId", Tone, 0, win::MMSYSERR_BADDEVICEID,
                     "Specified device identifier is out of range."},
        TFailureCase{"Allocated", Tone, 0, win::MMSYSERR_ALLOCATED,
                     "Specified resource is already allocated."},
        TFailureCase{"NoDriver", Tone, 0, win::MMSYSERR_NODRIVER, "No device driver is present."},
        TFailureCase{"NoMemory", Tone, 0, win::MMSYSERR_NOMEM, "Unable to allocate or lock memory."},
        TFailureCase{"BadFormat", Tone, 0, win::WAVERR_BADFORMAT,
                     "Attempted to open with an unsupported waveform-audio format."},
        TFailureCase{
            "Sync", Tone, 0, win::WAVERR_SYNC,
            "The device is synchronous but waveOutOpen was called without using the WAVE_ALLOWSYNC flag."},
        TFailureCase{"OtherError", Tone, 0, win::MMSYSERR_ERROR, "WaveOutOpen failed. unknown error."}),
    testsupport::CaseName());

TEST_F(Exports, StopPlayCutsThePlaybackReturnsEveryBufferAndPostsNoEnd) {
    // In real time ten seconds of sound cannot run out before the stop. A buffer of 32768 bytes
    // lasts about 186 ms, so the first one comes back early in the playback.
    EnableOutput(Pace::RealTime);
    const TWavShape shape = Wav(2, 16, 44100, 44100 * 10);
    Play(WriteWav("long.wav", shape));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host_.Count(win::MM_WOM_DONE) >= 1; }, WaitMs));
    EXPECT_EQ(StopPlay(), win::TRUE);
    ASSERT_TRUE(host_.PumpUntilClosed(1));
    testsupport::PumpFor(50);

    // Only a playback that ends by itself or fails to start posts the end message. After StopPlay
    // the host must not wait for one.
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 0u);
    // Buffers handed back because of the stop go through the same path as played ones, so each of
    // them also yields a level message.
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
    // The whole tone is 1764000 bytes. Staying under half of it shows that the stop cut the sound
    // and did not wait for the queue to play out.
    EXPECT_LT(win::wavetest::GetStats().outputBytesPlayed, BytesFrom(shape, 0) / 2);
    EXPECT_EQ(StopPlay(), win::TRUE);
    testsupport::PumpFor(10);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 0u);
}

// The first tone lasts 500 ms and the second starts right after it, so both are open together. The
// later PlayFile must neither stop the first one nor take over its buffers.
TEST_F(Exports, APlaybackLeftOpenByTheNextPlayFileStillEndsByItself) {
    EnableOutput(Pace::RealTime);
    Play(WriteWav("first.wav", Wav(2, 16, 44100, 22050)));
    Play(WriteWav("second.wav", Wav(2, 16, 44100, 11025)));
    ASSERT_TRUE(host_.PumpUntilClosed(2, 2));
    // The total is that of both tones played in full: 22050 + 11025 = 33075 frames, or 132300
    // bytes.
    EXPECT_EQ(win::wavetest::GetStats().outputBytesPlayed, BytesFrom(Wav(2, 16, 44100, 33075), 0));
}

TEST_F(Exports, AHandleOfNoPlaybackIsRefusedAndItsHeaderLeftAlone) {
    char data[16] = "untouched";
    win::WAVEHDR header{};
    header.lpData = data;
    header.dwBufferLength = sizeof data;
    // The flags make the header look like a buffer that has just come back, so the unknown handle
    // is the reason left for refusing it.
    header.dwFlags = win::WHDR_DONE | win::WHDR_PREPARED;
    const win::WAVEHDR before = header;
    EXPECT_EQ(PlayWomDone(reinterpret_cast<void*>(std::uintptr_t{0x1000}), &header), 0);
    // Compares the whole header with its copy, so a changed flag, length or pointer is noticed,
    // not just changed data.
    EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0);
    EXPECT_STREQ(data, "untouched");
    EXPECT_EQ(PlayWomDone(nullptr, &header), 0);
}

// No device was opened, so the stop must succeed without sending the host any message.
TEST_F(Exports, StopPlayWithNoOpenPlaybackDoesNothing) {
    EXPECT_EQ(StopPlay(), win::TRUE);
    testsupport::PumpFor(10);
    EXPECT_TRUE(host_.Events().empty());
}

} // namespace
