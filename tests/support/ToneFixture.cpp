// The real-sound tests' fixture.
#include "ToneFixture.h"

#include <cstdlib>

namespace recordtest {

// The engine host is set up before the tone starts, and WarmUp() runs only once paplay has been
// spawned. Teardown goes the other way round the tone: it outlasts the host.
void ToneFixture::SetUp() {
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set: run through scripts/test.sh, which starts a private server";
    }
    EngineHost::SetUp();
    player_ = std::make_unique<TonePlayer>(folder_.File("tone.raw"));
    ASSERT_TRUE(player_->Running());
    WarmUp();
}

void ToneFixture::TearDown() {
    EngineHost::TearDown();
    player_.reset();
}

void ToneFixture::RecordUntilTheTone(const TRecordParams& params, const std::string& fileName,
                                     std::uint32_t deviceId) {
    ASSERT_EQ(Start(params, fileName, 0, 0, 0, deviceId), 1);
    // 15000 lies just under the tone's peak of 16384, so silence or a faint start does not pass.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return !host_.Levels().empty() && host_.Levels().back().Left > 15000; }, WaitMs))
        << "the tone never reached the monitor";
    ASSERT_TRUE(StopAndClose());
    host_.ClearLevels();
}

} // namespace recordtest
