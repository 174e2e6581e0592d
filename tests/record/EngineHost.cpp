// The export tests' fixture.
#include "EngineHost.h"

namespace recordtest {

// Drives a recording through the bound library: SetUp binds it and checks the host window, Start
// begins a recording that reports to that window, and the two waiting methods pump messages until
// levels arrive or the music is closed.
TRecordParams CdParams(std::int32_t recordType) {
    return TRecordParams{recordType, 44100, 2, 1024, 32, 128};
}

void EngineHost::SetUp() {
    BindRecordLibrary();
    ASSERT_STREQ(RecordLibraryError(), "");
    ASSERT_NE(host_.Handle(), nullptr);
}

void EngineHost::TearDown() {
    // Leaves no recording running for the next test in this process.
    if (started_) {
        StopAndClose();
    }
}

win::BOOL EngineHost::Start(const TRecordParams& params, const std::string& fileName,
                            win::BOOL continueExisting, std::int32_t positionMs, std::int32_t oldLengthMs,
                            std::uint32_t deviceId) {
    const win::BOOL started = StartRecord(&params, fileName.c_str(), continueExisting, positionMs,
                                          oldLengthMs, deviceId, host_.Handle());
    // Stays true once any start has succeeded, so a later failed Start cannot make TearDown skip
    // the stop.
    started_ = started_ || started != 0;
    return started;
}

bool EngineHost::PumpUntilLevels(std::size_t count) {
    return testsupport::PumpUntil([&] { return host_.Levels().size() >= count; }, WaitMs);
}

bool EngineHost::StopAndClose() {
    StopRecord();
    return testsupport::PumpUntil([] { return IsMusicClosed() != 0; }, WaitMs);
}

} // namespace recordtest
