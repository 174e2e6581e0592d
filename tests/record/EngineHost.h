// The fixture of the tests that drive libRecord.so through the program's binding: the library bound on the
// test's main thread (which dispatches its messages), a host window, recorded message boxes and a folder.
#pragma once

#include "LevelHost.h"
#include "MessageBoxRecorder.h"
#include "engine/RecordIO.h"
#include "RecordTestFiles.h"

#include <gtest/gtest.h>
#include <string>

namespace recordtest {

constexpr int WaitMs = 20000;

TRecordParams CdParams(std::int32_t recordType = RECORD_TYPE_WAV);

class EngineHost : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // StartRecord into fileName with the host window.
    win::BOOL Start(const TRecordParams& params, const std::string& fileName, win::BOOL continueExisting = 0,
                    std::int32_t positionMs = 0, std::int32_t oldLengthMs = 0,
                    std::uint32_t deviceId = 0xFFFFFFFFu);
    bool PumpUntilLevels(std::size_t count);
    // StopRecord, then dispatch until IsMusicClosed; false when it never closed.
    bool StopAndClose();

    TempFolder folder_;
    testsupport::MessageBoxRecorder boxes_;
    LevelHost host_;
    bool started_ = false;
};

} // namespace recordtest
