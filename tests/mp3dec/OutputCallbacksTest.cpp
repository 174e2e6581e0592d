// The engine's output callbacks and hidden window, called as the component calls them: the time they
// report, what reaches the sink, the hold, the probe's format fields, and the end and abort messages.
#include "CaseNames.h"
#include "GlueFixture.h"
#include "RecordingSink.h"
#include "decoder/DecoderWindow.h"
#include "decoder/InitMp3Engine.h"
#include "decoder/OutputDescriptor.h"

#include <climits>
#include <optional>

namespace mp3dectest {
namespace {

using testsupport::PrintTo;
using testsupport::RecordingSink;

class OutputCallbacks : public GlueFixture {
protected:
    // The tests use DecoderEvent, DecoderWindow and Decoder directly, so the engine has to be
    // started first. The message names the component's path, for a run in which it cannot be
    // loaded.
    void SetUp() override { ASSERT_EQ(InitMp3Engine(), win::TRUE) << DecoderComponentPath(); }
    // Counts bytes as the component writes them; without a sink nothing reads them.
    static void WriteBytes(std::int64_t byteCount) {
        const char byte = 0;
        while (byteCount > 0) {
            // OutWrite takes an int count, so larger amounts go in pieces: 2540160000 bytes become
            // one call of 2147483647 and one of 392676353.
            const int chunk = static_cast<int>(std::min<std::int64_t>(byteCount, INT_MAX));
            OutWrite(&byte, chunk);
            byteCount -= chunk;
        }
    }
    // A timeout of zero only polls the event, so a missing signal gives false at once and does not
    // hang the test.
    static bool EventSignalled() {
        return win::WaitForSingleObject(DecoderEvent.get(), 0) == win::WAIT_OBJECT_0;
    }
};

struct TTimeCase {
    const char* name;
    int sampleRate;
    int channels;
    int bits;
    std::int64_t bytes;
    std::optional<int> flushMs;
    int expectedMs;
};

class OutGetTimeCases : public OutputCallbacks, public testing::WithParamInterface<TTimeCase> {};

TEST_P(OutGetTimeCases, CountsWrittenTimeFromTheBase) {
    const TTimeCase& time = GetParam();
    OutOpen(time.sampleRate, time.channels, time.bits);
    // The flush comes after the open and before the bytes, so its time is the base to which the
    // written time is added: 5000 + 1000 = 6000 ms. Without a value OutFlush is not called and the
    // base is 0.
    if (time.flushMs) {
        OutFlush(*time.flushMs);
    }
    WriteBytes(time.bytes);
    EXPECT_EQ(OutGetTime(), time.expectedMs);
    // The descriptor's entry is the way in for the component, so it has to give the same time as
    // the direct call.
    EXPECT_EQ(OutputDescriptor.GetTime[1](), time.expectedMs);
}

// 16-bit stereo at 44100 Hz is 176400 bytes a second, and 8-bit half of that, so the same bytes
// last 2000 ms. At 22050 Hz mono a millisecond takes 44.1 bytes, so 43 extra bytes add nothing.
// With a rate and channel count of 0 there is nothing to divide by and the base of 300 stays. The
// last case, 2540160000 / 176400 = 14400 s, exceeds a signed 32-bit count.
const TTimeCase TimeCases[] = {
    {"OneSecondOf16BitStereo", 44100, 2, 16, 176400, {}, 1000},
    {"EightBitCountsEveryByte", 44100, 2, 8, 176400, {}, 2000},
    {"FlushAddsItsTime", 44100, 2, 16, 176400, 5000, 6000},
    {"PartOfAMillisecondIsDropped", 22050, 1, 16, 44100 + 43, {}, 1000},
    {"NoFormatGivesTheBase", 0, 0, 16, 4096, 300, 300},
    {"FourHoursPastA32BitCount", 44100, 2, 16, 2540160000LL, {}, 14400000},
};
INSTANTIATE_TEST_SUITE_P(Formats, OutGetTimeCases, testing::ValuesIn(TimeCases), testsupport::CaseName());

struct TWriteCase {
    const char* name;
    bool nullData;
    int byteCount;
    bool held;
    bool probing;
    int expectedBlocks;
    std::int64_t expectedCounted;
};

class OutWriteCases : public OutputCallbacks, public testing::WithParamInterface<TWriteCase> {};

TEST_P(OutWriteCases, FeedsOnlyAnUnheldSinkOutsideAProbe) {
    const TWriteCase& write = GetParam();
    RecordingSink sink;
    RecordingSink probed;
    // At 1000 Hz, mono and 8 bits, one millisecond is one byte, so OutGetTime reads back the
    // number of bytes counted.
    OutOpen(1000, 1, 8);
    DecoderSink = &sink;
    DecoderHold = write.held;
    ProbedMusic = write.probing ? &probed : nullptr;
    const char data[16] = {};
    // The result is 0 in all the cases, so the component cannot tell from it that a block was
    // dropped.
    EXPECT_EQ(OutWrite(write.nullData ? nullptr : data, write.byteCount), 0);
    // The sink is a local object, so the global pointer is cleared before the checks and cannot
    // outlast it.
    DecoderSink = nullptr;
    EXPECT_EQ(sink.Blocks(), write.expectedBlocks);
    EXPECT_EQ(OutGetTime(), write.expectedCounted) << "one byte a millisecond";
}

// Null data and a negative count are ignored altogether. A held or probing write still counts its
// 16 bytes although the sink gets none, so the reported time moves on.
const TWriteCase WriteCases[] = {
    {"Block", false, 16, false, false, 1, 16},         {"NullData", true, 16, false, false, 0, 0},
    {"NegativeCount", false, -16, false, false, 0, 0}, {"Held", false, 16, true, false, 0, 16},
    {"DuringAProbe", false, 16, false, true, 0, 16},
};
INSTANTIATE_TEST_SUITE_P(Writes, OutWriteCases, testing::ValuesIn(WriteCases), testsupport::CaseName());

TEST_F(OutputCallbacks, CanWriteSignalsTheEventAndOffersNothingWhileHeld) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "not held");
        // Clears a signal left by an earlier call or by the previous round, which would otherwise
        // make the check below pass by itself.
        win::ResetEvent(DecoderEvent.get());
        DecoderHold = held;
        // An answer of 0 means no room, so the component has nothing to write for as long as the
        // hold lasts.
        EXPECT_EQ(OutCanWrite(), held ? 0 : 32768);
        EXPECT_TRUE(EventSignalled());
    }
    win::ResetEvent(DecoderEvent.get());
    OutFlush(1234);
    EXPECT_TRUE(EventSignalled()) << "Flush signals too";
}

struct TInfoCase {
    const char* name;
    int bitRateKbps;
    bool probing;
    bool changes;
};

class SetInfoCases : public OutputCallbacks, public testing::WithParamInterface<TInfoCase> {};

TEST_P(SetInfoCases, FillsTheProbedObjectForAPositiveBitRate) {
    RecordingSink probed;
    // A value that OutOpen does not deliver here, so an untouched field can be told from one that
    // was filled.
    probed.MusicAttributes.BitsPerSample = 7;
    // Must be set before OutOpen, because the sample size is stored during that call and the other
    // fields only in DecoderSetInfo.
    ProbedMusic = GetParam().probing ? &probed : nullptr;
    OutOpen(32000, 2, 16);
    // The 99 stands where a sample rate is passed and must not show up: the rate comes from
    // OutOpen. The channel count does come from this call, so 1 replaces the 2 given to OutOpen.
    DecoderSetInfo(GetParam().bitRateKbps, 99, 1);
    ProbedMusic = nullptr;
    const TMusicAttributes& info = probed.MusicAttributes;
    EXPECT_EQ(info.BitsPerSample, GetParam().probing ? 16 : 7) << "from OutOpen";
    EXPECT_EQ(info.SampleRate, GetParam().changes ? 32000 : 0) << "from OutOpen, not from an argument";
    EXPECT_EQ(info.Channels, GetParam().changes ? 1 : 0);
    EXPECT_EQ(info.BitRate, GetParam().changes ? GetParam().bitRateKbps : 0);
}

const TInfoCase InfoCases[] = {
    {"Probing", 128, true, true},
    {"ZeroRate", 0, true, false},
    {"NegativeRate", -1, true, false},
    {"NoProbe", 128, false, false},
};
INSTANTIATE_TEST_SUITE_P(Calls, SetInfoCases, testing::ValuesIn(InfoCases), testsupport::CaseName());

// The refusal works in two steps: OutWrite sets the hold at once and posts a message, and the sink
// is closed only when this thread pumps that message.
TEST_F(OutputCallbacks, ARefusalPostsOneAbortThatStopsAndClosesTheSinkOnce) {
    RecordingSink sink;
    sink.RefuseFrom(1);
    DecoderSink = &sink;
    DecoderHold = false;
    const char data[4] = {};
    OutWrite(data, 4);
    EXPECT_TRUE(DecoderHold) << "a refusal holds the decode";
    OutWrite(data, 4);
    EXPECT_EQ(sink.Blocks(), 1) << "fed after the refusal";
    EXPECT_EQ(sink.Closes(), 0) << "closed on the component's side";
    testsupport::PumpFor(20);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_EQ(DecoderSink.load(), nullptr);
    // By now DecoderSink is null, so a late end message finds no sink to close.
    win::PostMessageA(DecoderWindow, WM_DECODER_EOF, 0, 0);
    testsupport::PumpFor(20);
    EXPECT_EQ(sink.Closes(), 1) << "a later end closed again";
}

TEST_F(OutputCallbacks, AnEndWhileHeldChangesNothing) {
    RecordingSink sink;
    DecoderSink = &sink;
    DecoderHold = true;
    // Calling the window procedure directly handles the message at once, without the queue, so no
    // pumping is needed before the checks.
    Mp3DecMsgWndProc(DecoderWindow, WM_DECODER_EOF, 0, 0);
    EXPECT_EQ(sink.Closes(), 0);
    EXPECT_EQ(DecoderSink.load(), &sink);
    DecoderHold = false;
    Mp3DecMsgWndProc(DecoderWindow, WM_DECODER_EOF, 0, 0);
    EXPECT_EQ(sink.Closes(), 1);
    EXPECT_EQ(DecoderSink.load(), nullptr);
}

// SetUp has already started the engine, so the call here is a repeated one. It must report success
// while keeping the same component and window, with the component still tied to the shared output
// descriptor.
TEST_F(OutputCallbacks, LaterStartsReuseTheStartedComponent) {
    TDecoderDescriptor* const decoder = Decoder;
    const win::HWND window = DecoderWindow;
    EXPECT_EQ(InitMp3Engine(), win::TRUE);
    EXPECT_EQ(Decoder, decoder);
    EXPECT_EQ(DecoderWindow, window);
    EXPECT_EQ(Decoder->Output, &OutputDescriptor);
    EXPECT_EQ(Decoder->MainWindow, DecoderWindow);
    EXPECT_TRUE(win::IsWindow(DecoderWindow));
}

} // namespace
} // namespace mp3dectest
