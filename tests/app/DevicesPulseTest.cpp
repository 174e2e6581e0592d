// The recording-device list from the private sound server: the same device numbers as the engine's wave-in.
#include "WaveInTestCalls.h"
#include "devices/MixerDevices.h"
#include "kestmixer/Kestmixer.h"
#include "win/WaveIn.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(DevicesPulseTest, DeviceNumbersAreTheWaveInNumbers) {
    // Without a server address the test is skipped rather than failed, so a plain run of the test
    // program still passes on a machine with no private sound server.
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh or run scripts/test.sh";
    }
    BuildMixerDeviceList();
    const win::UINT waveDevices = win::waveInGetNumDevs();
    ASSERT_GE(waveDevices, 2u) << "the server's two monitors";
    // Entry 0 of the list is the system default, so the list is one longer than the wave-in count
    // and wave device i is entry i + 1. With two devices the entries are 0, 1 and 2.
    ASSERT_EQ(MixerDevices.size(), waveDevices + 1);
    bool sawTestSink = false;
    for (win::UINT i = 0; i < waveDevices; ++i) {
        wavetests::WaveInCaps caps{};
        ASSERT_EQ(wavetests::GetWaveInCaps(i, &caps), win::MMSYSERR_NOERROR);
        EXPECT_EQ(MixerDeviceName(static_cast<std::int32_t>(i)).toStdString(), caps.name) << "device " << i;
        EXPECT_TRUE(MixerDevices[i + 1]->Lines.isEmpty()) << "null-sink monitors have no ports";
        EXPECT_EQ(MixerDevices[i + 1]->CurrentLine, -1);
        // Once true, the flag stays true, so the sink may stand at whichever number the server
        // gives it.
        sawTestSink = sawTestSink || std::string(caps.name) == "Monitor of TestSink";
    }
    EXPECT_TRUE(sawTestSink);
}

} // namespace
