// The player driven by a reader of the test's own through the test output: every playback ends once, on the
// GUI thread, whatever step failed, and the reader goes only when it has closed its sink.
#include "CaseNames.h"
#include "FakeReader.h"
#include "MessageBoxRecorder.h"
#include "PlaybackHost.h"
#include "RecordTestFiles.h"
#include "playback/Playback.h"
#include "playback/PlaybackMusic.h"
#include "win/WaveTestBackend.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::PrintTo;

using namespace playbacktest;

// Fits ReturnPlaybackBuffer to the host's callback, which hands over the device as a plain
// pointer. The result goes back to the host, which counts the refusals.
std::int32_t HandBack(void* waveOut, win::WAVEHDR* header) {
    return ReturnPlaybackBuffer(static_cast<win::HWAVEOUT>(waveOut), header);
}

class Player : public testing::Test {
protected:
    void SetUp() override { EnableOutput(win::wavetest::Pace::AsFastAsQueued); }
    // The current player, the map and the test output are global, so anything left behind would
    // leak into the next test. The statistics are read before the output is disabled.
    void TearDown() override {
        EXPECT_EQ(win::wavetest::GetStats().openOutputs, 0u);
        EXPECT_EQ(CurrentPlayer, nullptr);
        EXPECT_TRUE(PlaybackMap.Empty());
        win::wavetest::Disable();
    }

    // A test may call this again to change the pace that SetUp chose; the counts then start from
    // zero.
    void EnableOutput(win::wavetest::Pace pace) {
        win::wavetest::Config config;
        config.outputPace = pace;
        win::wavetest::Enable(config);
        win::wavetest::ResetStats();
    }

    // StartPlayback takes over the reader, while the test shares the probe with it. The probe
    // outlives the reader and can still tell whether and when it was destroyed.
    std::shared_ptr<TReaderProbe> Play(const TReaderPlan& plan, bool withReader = true) {
        auto probe = std::make_shared<TReaderProbe>();
        StartPlayback(withReader ? std::make_unique<FakeReader>(plan, probe) : nullptr, host_.Handle(), 0);
        return probe;
    }
    // The player ends through messages on this thread, so the wait has to dispatch them. False
    // means that time ran out first.
    bool PumpUntilEnded() {
        return testsupport::PumpUntil([] { return CurrentPlayer == nullptr; }, WaitMs);
    }

    testsupport::MessageBoxRecorder boxes_;
    PlaybackHost host_{HandBack};
};

struct TEndCase {
    std::string name;
    bool WithReader;
    TReaderPlan Plan;
    win::wavetest::Pace Pace;
    // The same number of MM_WOM_CLOSE messages is expected, as each opened device must be closed.
    unsigned Opens;    // output devices opened
    std::size_t Dones; // buffers returned
};

class EndsOnce : public Player, public testing::WithParamInterface<TEndCase> {};

TEST_P(EndsOnce, AfterTheLastBufferWithTheReaderReleased) {
    const TEndCase& c = GetParam();
    EnableOutput(c.Pace);
    const auto probe = Play(c.Plan, c.WithReader);
    ASSERT_TRUE(PumpUntilEnded());
    // The player is already gone; a second end or a stray buffer would show up during these 30 ms.
    testsupport::PumpFor(30);

    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_TRUE(host_.EndAfterLastBuffer());
    EXPECT_EQ(host_.Count(win::MM_WOM_DONE), c.Dones);
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), c.Dones);
    EXPECT_EQ(host_.Count(win::MM_WOM_CLOSE), c.Opens);
    EXPECT_EQ(host_.RefusedHandBacks(), 0u);
    const auto stats = win::wavetest::GetStats();
    EXPECT_EQ(stats.outputOpens, c.Opens);
    // A natural end plays everything that was queued.
    EXPECT_EQ(stats.outputBytesPlayed, c.Dones * c.Plan.BlockBytes);
    // Without a reader nothing sets the probe, so Destroyed must stay false in that case.
    EXPECT_EQ(probe->Destroyed, c.WithReader);
    EXPECT_FALSE(probe->DestroyedBeforeClose);
    EXPECT_TRUE(boxes_.Texts().empty());

    // The host never stops an ended playback, but when it does nothing happens.
    StopCurrentPlayback();
    // Gives a wrongly posted second end the time to arrive before the count is checked again.
    testsupport::PumpFor(10);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
}

TReaderPlan Plan(bool infoOk, bool startOk, int blocks, bool closeInStart = false) {
    TReaderPlan plan;
    plan.InfoOk = infoOk;
    plan.StartOk = startOk;
    plan.Blocks = blocks;
    plan.CloseInStart = closeInStart;
    return plan;
}

using win::wavetest::Pace;
// Without a reader or a readable format no device is opened, so both counts are 0. A failing start
// comes after the open, hence one open and no buffer. In the cases with no buffers the end cannot
// hang on a returned one, yet it must still be posted once.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndsOnce,
    testing::Values(TEndCase{"NoReader", false, Plan(true, true, 3), Pace::AsFastAsQueued, 0, 0},
                    TEndCase{"FormatUnreadable", true, Plan(false, true, 3), Pace::AsFastAsQueued, 0, 0},
                    TEndCase{"StartFails", true, Plan(true, false, 3), Pace::AsFastAsQueued, 1, 0},
                    TEndCase{"StartFailsAfterClosingTheSink", true, Plan(true, false, 3, true),
                             Pace::AsFastAsQueued, 1, 0},
                    TEndCase{"DeliversNothing", true, Plan(true, true, 0), Pace::AsFastAsQueued, 1, 0},
                    TEndCase{"FiveBlocksAtOnce", true, Plan(true, true, 5), Pace::AsFastAsQueued, 1, 5},
                    TEndCase{"FiveBlocksInRealTime", true, Plan(true, true, 5), Pace::RealTime, 1, 5}),
    testsupport::CaseName());

// The reader closes its sink while it is being started, then tries to write. Its plan has three
// blocks, but no buffer may come back, and the playback still ends normally.
TEST_F(Player, TakesNoBlockOnceClosed) {
    const auto probe = Play(Plan(true, true, 3, true));
    EXPECT_EQ(probe->WriteAfterClose, win::FALSE);
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(host_.Count(win::MM_WOM_DONE), 0u);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
}

TEST_F(Player, StopKeepsTheReaderUntilItHasClosedAndPostsNoEnd) {
    // With the fast pace the queue would be played at once and nothing would be left to cut.
    EnableOutput(Pace::RealTime);
    // A thousand blocks cannot run out during the test, so the playback can only end through the
    // stop.
    TReaderPlan plan = Plan(true, true, 1000);
    // Holds the reader between its last delivery and the closing of its sink until Release, which
    // keeps open the moment this test is about.
    plan.HoldBeforeClose = true;
    const auto probe = Play(plan);
    // Waits for the first returned buffer, so that the stop hits a playback that is really under
    // way.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host_.Count(win::MM_WOM_DONE) >= 1; }, WaitMs));
    StopCurrentPlayback();
    EXPECT_TRUE(probe->Cancelled);
    // The stop gives up the current reader at once, though the reader itself lives on until it has
    // closed.
    EXPECT_EQ(CurrentReader, nullptr);
    // Still delivering: whatever comes back meanwhile must not release it.
    testsupport::PumpFor(100);
    EXPECT_FALSE(probe->Destroyed);
    probe->Release();
    ASSERT_TRUE(PumpUntilEnded());
    testsupport::PumpFor(30);

    EXPECT_TRUE(probe->Destroyed);
    EXPECT_FALSE(probe->DestroyedBeforeClose);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 0u);
    EXPECT_EQ(host_.Count(win::MM_WOM_CLOSE), 1u);
    // Each delivered block comes back exactly once, those cut by the stop included; a missing one
    // would be a buffer never released.
    EXPECT_EQ(host_.Count(win::MM_WOM_DONE), static_cast<std::size_t>(probe->Delivered.load()));
    EXPECT_EQ(host_.Count(WM_RECORD_LEVEL), host_.Count(win::MM_WOM_DONE));
    // What was still queued at the stop came back unplayed.
    EXPECT_LT(win::wavetest::GetStats().outputBytesPlayed,
              static_cast<unsigned long long>(probe->Delivered) * 32768);
}

TEST_F(Player, AnOutputThatRefusesToOpenIsReportedAndTheReaderNeverStarts) {
    win::wavetest::Config config;
    config.outputOpenResult = win::MMSYSERR_ALLOCATED;
    // Replaces the configuration from SetUp; the statistics are still at zero from there.
    win::wavetest::Enable(config);
    const auto probe = Play(Plan(true, true, 3));
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Specified resource is already allocated. - "});
    // A failed open ends like any other playback, with one end message, so the host need not treat
    // it apart.
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_EQ(probe->Delivered, 0);
    // A refused open is not counted, so 0 here means that no device was left to close.
    EXPECT_EQ(win::wavetest::GetStats().outputOpens, 0u);
}

} // namespace
