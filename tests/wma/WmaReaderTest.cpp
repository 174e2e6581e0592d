// CWmaMusic as a reader: format and length from the header's attributes, conversion into a sink, cancel,
// refusal, destruction while converting, and the reader callback itself.
#include "CaseNames.h"
#include "RecordTestFiles.h"
#include "RecordingSink.h"
#include "WmTestSupport.h"
#include "WmaFileFixture.h"
#include "wma/WmaCallback.h"
#include "wma/WmaMusic.h"

#include <gtest/gtest.h>

using namespace win;
using namespace wmatest;

namespace {

using testsupport::PrintTo;
using testsupport::RecordingSink;

// The numbers in the tests rest on what this file holds: mono at 22050 Hz and 32 kbit/s, three
// seconds long unless a test writes its own. A change of the 3.0 moves every 3000 ms and 3 * 22050
// below.
class WmaReaderTest : public WmaFileFixture {
protected:
    WmaReaderTest() : WmaFileFixture(3.0) {}
};

struct InfoCase {
    const char* name;
    // Set in the header before it is read. With an empty list the values that the file was written
    // with stand.
    std::vector<Attribute> attributes;
    // In kbit/s, rounded down from the header's bit/s: 127999 gives 127.
    std::int32_t bitRate;
    // The header counts in units of 100 ns, so 1,234,567,890 / 10,000 gives 123,456 ms, with the
    // rest cut off.
    std::int64_t durationMs;
};

class InfoAttributes : public WmaReaderTest, public testing::WithParamInterface<InfoCase> {};

TEST_P(InfoAttributes, BitrateAndDurationComeFromTheHeader) {
    ASSERT_TRUE(SetAttributes(file_, GetParam().attributes));
    CWmaMusic music(file_.c_str());
    ASSERT_EQ(music.GetMusicInfo(), TRUE);
    EXPECT_EQ(music.MusicAttributes.BitRate, GetParam().bitRate);
    EXPECT_EQ(music.MusicAttributes.DurationMs, GetParam().durationMs);
    EXPECT_EQ(music.MusicAttributes.SampleRate, 22050);
    EXPECT_EQ(music.MusicAttributes.Channels, 1);
    // An attribute whose size does not fit its type is no error: the earlier value stays and no
    // message appears.
    EXPECT_TRUE(boxes_.Texts().empty());
}

// The file's own attributes come after the runtime's (Bitrate 32000, Duration 3 s), so they override them.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoAttributes,
    testing::Values(
        InfoCase{"FromTheFileProperties", {}, 32, 3000},
        InfoCase{"Bitrate128000", {{u"Bitrate", WMT_TYPE_DWORD, Dword(128000)}}, 128, 3000},
        InfoCase{"Bitrate127999", {{u"Bitrate", WMT_TYPE_DWORD, Dword(127999)}}, 127, 3000},
        InfoCase{"BitrateInOtherCase", {{u"BITRATE", WMT_TYPE_DWORD, Dword(64000)}}, 64, 3000},
        InfoCase{"BitrateOfTwoBytesSkipped", {{u"Bitrate", WMT_TYPE_DWORD, {0x10, 0x27}}}, 32, 3000},
        InfoCase{"DurationIn8Bytes", {{u"Duration", WMT_TYPE_QWORD, Qword(1'234'567'890)}}, 32, 123'456},
        InfoCase{"DurationIn4Bytes", {{u"Duration", WMT_TYPE_DWORD, Dword(1'234'567)}}, 32, 123},
        InfoCase{
            "QwordDurationOf4BytesSkipped", {{u"Duration", WMT_TYPE_QWORD, Dword(1'234'567)}}, 32, 3000}),
    testsupport::CaseName());

TEST_F(WmaReaderTest, ConvertsTheWholeFileIntoTheSinkAndClosesItOnce) {
    // Declared ahead of music, so it is destroyed after it; the conversion is given only the
    // sink's address.
    RecordingSink sink;
    CWmaMusic music(file_.c_str());
    ASSERT_EQ(music.GetMusicInfo(), TRUE);
    ASSERT_EQ(music.StartConvert(&sink), TRUE);
    ASSERT_TRUE(sink.WaitClosed(ConversionWaitMs));
    const auto pcm = sink.Samples();
    // All 66,150 samples of the three seconds must arrive. Up to 1024 more are allowed, since the
    // codec works in whole frames and the last one may run past the end.
    EXPECT_GE(pcm.size(), 3u * 22050);
    EXPECT_LE(pcm.size(), 3u * 22050 + 1024);
    // 22 samples are 1 ms at 22050 Hz. Silence left at the front by the codec's delay would pull
    // the level well below 0.5.
    EXPECT_NEAR(wmtest::ToneLevel(pcm, 1, 22050, 0, 22), 0.5, 0.1); // from the first millisecond
    // After the end the reader pointers are gone: a cancel does nothing.
    EXPECT_EQ(music.CancelConvert(), FALSE);
    EXPECT_EQ(music.Reader, nullptr);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_TRUE(boxes_.Texts().empty());
}

struct CutCase {
    const char* name;
    // Decides which of the two sizes counts: above 0 the share is used and keptBytes is ignored.
    double keptShare; // of the file's bytes; 0: keptBytes
    std::size_t keptBytes;
    std::int64_t minMs; // the length reported and played
    std::int64_t maxMs;
};

class CutFile : public WmaReaderTest, public testing::WithParamInterface<CutCase> {};

// As after a crash or a full disk: the header counts packets that the file no longer holds. A packet holds
// 0.8 s at 32 kbit/s, so that is the bound on either side.
TEST_P(CutFile, ReportsAndPlaysTheLengthItsDataPacketsHold) {
    const CutCase& c = GetParam();
    // The cut takes bytes off the end only, so the header at the front survives with its old
    // packet count and duration. It has to be done before music opens the file.
    std::string bytes = recordtest::ReadBytes(file_);
    bytes.resize(c.keptShare > 0 ? static_cast<std::size_t>(static_cast<double>(bytes.size()) * c.keptShare)
                                 : c.keptBytes);
    recordtest::WriteBytes(file_, bytes);
    CWmaMusic music(file_.c_str());
    ASSERT_EQ(music.GetMusicInfo(), TRUE);
    EXPECT_GE(music.MusicAttributes.DurationMs, c.minMs);
    EXPECT_LE(music.MusicAttributes.DurationMs, c.maxMs);
    RecordingSink sink;
    ASSERT_EQ(music.StartConvert(&sink), TRUE);
    ASSERT_TRUE(sink.WaitClosed(ConversionWaitMs));
    // One channel, so samples are frames: 66,150 * 1000 / 22050 gives 3000 ms.
    const auto playedMs = static_cast<std::int64_t>(sink.Samples().size() * 1000 / 22050);
    EXPECT_NEAR(static_cast<double>(playedMs), static_cast<double>(music.MusicAttributes.DurationMs), 800);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_TRUE(boxes_.Texts().empty());
}

// Half of the bytes would be about 1500 ms, and one packet of 800 ms either way gives 700 to 2300.
// With 3000 bytes there may be no whole packet left, so 0 ms is accepted, but the start must still
// succeed and the sink must still be closed.
INSTANTIATE_TEST_SUITE_P(Cases, CutFile,
                         testing::Values(CutCase{"Whole", 1.0, 0, 3000, 3000},
                                         CutCase{"HalfOfItsBytes", 0.5, 0, 700, 2300},
                                         CutCase{"To3000Bytes", 0.0, 3000, 0, 800}),
                         testsupport::CaseName());

TEST_F(WmaReaderTest, NamesWithAColonOrBytesThatAreNotUtf8AreOpenedAsTheyAre) {
    // A library that takes URLs would read "a:" or "file:" as a protocol. The \xE9 is a lone
    // Latin-1 byte, so a strict conversion from UTF-8 would fail or change the name.
    for (const char* name : {"a:b.wma", "file:x.wma", "caf\xE9.wma"}) {
        const std::string file = folder_.File(name);
        ASSERT_TRUE(WriteToneFile(file, 22050, 1, 32, 1.0)) << name;
        CWmaMusic music(file.c_str());
        // The two calls open the file in different ways, as their different failure messages show,
        // so each has to cope with the name.
        EXPECT_EQ(music.GetMusicInfo(), TRUE) << name;
        EXPECT_EQ(music.GetSongInfo(), TRUE) << name;
        EXPECT_EQ(music.MusicAttributes.SampleRate, 22050) << name;
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(WmaReaderTest, StartsAtTheStartPositionAndGetsOneSecondAtATime) {
    RecordingSink sink;
    CWmaMusic music(file_.c_str());
    // Has to be set before StartConvert. In the 100 ns units of UserClock it is 1500 * 10,000 =
    // 15,000,000.
    music.MusicAttributes.StartMs = 1500;
    ASSERT_EQ(music.StartConvert(&sink), TRUE);
    ASSERT_TRUE(sink.WaitClosed(ConversionWaitMs));
    EXPECT_NEAR(double(sink.Samples().size()), 1.5 * 22050, 1024.0);
    // 15,000,000 at the start, one second more at the started status and at each OnTime.
    EXPECT_GE(music.UserClock, 25'000'000 + 10'000'000);
    // The clock moves in whole seconds from the start position: 45,000,000 would pass, being three
    // steps on, and 40,000,000 would not.
    EXPECT_EQ((music.UserClock - 15'000'000) % 10'000'000, 0);
}

TEST_F(WmaReaderTest, ARefusingSinkStopsTheReaderAndIsClosedOnce) {
    // Long enough that a reader which went on after the refusal would exceed the limit of ten
    // seconds below.
    ASSERT_TRUE(WriteToneFile(file_, 22050, 1, 32, 20.0));
    RecordingSink sink;
    sink.RefuseFrom(3);
    // Held by pointer so that the test can destroy it before it reads the sink's counters.
    auto music = std::make_unique<CWmaMusic>(file_.c_str());
    ASSERT_EQ(music->StartConvert(&sink), TRUE);
    ASSERT_TRUE(sink.WaitClosed(ConversionWaitMs));
    music.reset(); // closes the reader: whatever it still had reported has arrived
    EXPECT_GE(sink.Blocks(), 3);
    EXPECT_LT(sink.Samples().size(), 10u * 22050); // far from the whole file
    EXPECT_EQ(sink.Closes(), 1);
}

TEST_F(WmaReaderTest, DestroyedWhileConvertingTheSinkIsClosedOnceAndCalledNoMore) {
    ASSERT_TRUE(WriteToneFile(file_, 22050, 1, 32, 20.0));
    RecordingSink sink;
    auto music = std::make_unique<CWmaMusic>(file_.c_str());
    ASSERT_EQ(music->StartConvert(&sink), TRUE);
    music->CancelConvert();
    music.reset();
    // Taken after the destruction, since blocks may still arrive until then. From here on the
    // number must not change.
    const int blocks = sink.Blocks();
    EXPECT_EQ(sink.Closes(), 1);
    RecordingSink other;
    // A complete second conversion gives any late report for the destroyed object time to arrive,
    // and shows that an interrupted one does not hinder the next.
    CWmaMusic next(file_.c_str());
    ASSERT_EQ(next.StartConvert(&other), TRUE);
    ASSERT_TRUE(other.WaitClosed(ConversionWaitMs));
    EXPECT_EQ(sink.Blocks(), blocks);
    EXPECT_EQ(sink.Closes(), 1);
}

TEST_F(WmaReaderTest, AFileWhoseFirstOutputIsNotAudio) {
    const std::string file = folder_.File("video.wma");
    // The order of the -map options makes the video output 0 and the audio output 1. The sine
    // source of ffmpeg has an amplitude of 1/8, hence the 0.125 below instead of the usual 0.5.
    wmtest::CommandOutput(
        "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=2 -f lavfi -i "
        "sine=frequency=1000:sample_rate=22050:duration=2 -map 0:v -map 1:a -c:v wmv2 -c:a wmav2 "
        "-b:a 32k -f asf '" +
        file + "'");
    CWmaMusic info(file.c_str());
    // GetMusicInfo refuses the file because of its first output, while StartConvert below searches
    // the outputs for audio and accepts it.
    EXPECT_EQ(info.GetMusicInfo(), FALSE);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Type unmatched. - " + file});
    RecordingSink sink;
    CWmaMusic music(file.c_str());
    ASSERT_EQ(music.StartConvert(&sink), TRUE);
    EXPECT_EQ(music.AudioOutput, 1);
    ASSERT_TRUE(sink.WaitClosed(ConversionWaitMs));
    // Only the audio output reached the sink: PCM of the tone, not the video's stored bytes.
    EXPECT_NEAR(wmtest::ToneLevel(sink.Samples(), 1, 22050, 0, 22050), 0.125, 0.03);
    EXPECT_EQ(sink.Closes(), 1);
}

struct OpenFailureCase {
    const char* name;
    const char* content; // null: no file
    const char* message;
};

class OpenFailure : public WmaReaderTest, public testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailure, IsReportedOnceAndDeliversNothing) {
    const std::string file = folder_.File("bad.wma");
    if (GetParam().content != nullptr) {
        recordtest::WriteBytes(file, GetParam().content);
    }
    RecordingSink sink;
    CWmaMusic music(file.c_str());
    EXPECT_EQ(music.GetMusicInfo(), FALSE);
    EXPECT_EQ(music.StartConvert(&sink), FALSE);
    const std::string expected = std::string(GetParam().message) + " - " + file;
    // One text for each of the two calls: a failing call reports once and does not silence the
    // next.
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{expected, expected}));
    // A start that fails never closes the sink, so a caller must not wait for the close after
    // FALSE.
    EXPECT_EQ(sink.Closes(), 0);
    EXPECT_EQ(music.Reader, nullptr);
    EXPECT_EQ(music.MusicAttributes.SampleRate, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailure,
                         testing::Values(OpenFailureCase{"Missing", nullptr,
                                                         "Unknown Error while open wma file."},
                                         OpenFailureCase{"NotAsf", "not a media file at all, just text",
                                                         "Unknown Error while open wma file."}),
                         testsupport::CaseName());

TEST(WmaCallback, HandsOutItsFourInterfacesAndNoOther) {
    struct Case {
        const GUID* iid;
        void* expected;
    };
    // With several base interfaces a plain conversion to IUnknown would be ambiguous, so this base
    // stands for it. The other bases have addresses of their own, which is why the cases below
    // cast to each one before the addresses are compared as void*.
    IWMReaderCallback* first = &WmaReaderCallback;
    const Case cases[] = {
        {&IUnknown::Iid, first},
        {&IWMStatusCallback::Iid, first},
        {&IWMReaderCallback::Iid, first},
        {&IWMReaderCallbackAdvanced::Iid, static_cast<IWMReaderCallbackAdvanced*>(&WmaReaderCallback)},
        {&IWMReaderAllocatorEx::Iid, static_cast<IWMReaderAllocatorEx*>(&WmaReaderCallback)},
        {&IWMCredentialCallback::Iid, static_cast<IWMCredentialCallback*>(&WmaReaderCallback)},
    };
    for (const Case& c : cases) {
        void* out = nullptr;
        EXPECT_EQ(WmaReaderCallback.QueryInterface(*c.iid, &out), S_OK);
        EXPECT_EQ(out, c.expected);
    }
    // Starts as a non-null value, so that the null found below proves that the refusal cleared it.
    void* out = &out;
    EXPECT_EQ(WmaReaderCallback.QueryInterface(IWMReader::Iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The count stays at 1 whatever is called: the callback is a global object, and no Release may
    // destroy it.
    EXPECT_EQ(WmaReaderCallback.AddRef(), 1u);
    EXPECT_EQ(WmaReaderCallback.Release(), 1u);
    INSSBuffer** none = nullptr;
    EXPECT_EQ(WmaReaderCallback.AllocateForOutput(0, 16, none, nullptr), E_NOTIMPL);
}

TEST(WmaCallback, SamplesOfOtherOutputsAndReportsWithoutContextReachNoSink) {
    RecordingSink sink;
    CWmaMusic music("unused.wma");
    music.Sink = &sink;
    music.AudioOutput = 1;
    // The first argument is output 0 while the music wants output 1. The sample is dropped before
    // its buffer is used, which is null here.
    EXPECT_EQ(WmaReaderCallback.OnSample(0, 0, 0, 0, nullptr, &music), S_OK);
    EXPECT_EQ(WmaReaderCallback.OnStatus(WMT_EOF, S_OK, WMT_TYPE_DWORD, nullptr, nullptr), S_OK);
    // Here the context is valid and a sink is set, but by hand and not by StartConvert, so the end
    // of file must not close it.
    EXPECT_EQ(WmaReaderCallback.OnStatus(WMT_EOF, S_OK, WMT_TYPE_DWORD, nullptr, &music), S_OK);
    EXPECT_EQ(sink.Blocks(), 0);
    EXPECT_EQ(sink.Closes(), 0); // no conversion was started
}

} // namespace
