// The fixture of the engine's real-sound tests: libRecord.so bound as the program binds it while a 1 kHz
// tone at -6 dBFS plays into the private server's test sink; skipped without that server.
#pragma once

#include "EngineHost.h"
#include "SoundCheck.h"

#include <cstdint>
#include <memory>
#include <string>

namespace recordtest {

class ToneFixture : public EngineHost {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs at the end of SetUp, once the tone plays.
    virtual void WarmUp() {}

    // A throw-away recording until the tone is heard, so that the real ones start inside it.
    void RecordUntilTheTone(const TRecordParams& params, const std::string& fileName, std::uint32_t deviceId);

    std::unique_ptr<TonePlayer> player_;
};

} // namespace recordtest
