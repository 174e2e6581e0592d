// The mixer calls against the private PulseAudio server of the test run (two null sinks and their monitors).
#include "kestmixer/Kestmixer.h"
#include "kestmixer/MixerBackend.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kestmixer {
namespace {

// Checks the mixer calls against a live PulseAudio server, both through the public calls and
// through a backend made directly. A null backend makes the calls answer from PulseAudio, and
// setting it before and after a test keeps devices and backends of other tests out. The tests
// count on test_sink being loaded before second_sink and on its monitor being the default source.
// Without PULSE_SERVER the body of a test is skipped, though TearDown still runs.
class KestmixerPulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh or run scripts/test.sh";
        }
        SetMixerBackend(nullptr);
    }
    void TearDown() override { SetMixerBackend(nullptr); }
};

// Gives -1 when no name matches; OpenRecordMixer reads that same value as the default source.
int DeviceNamed(const std::string& name) {
    for (UINT i = 0; i < mixerGetNumDevs(); ++i) {
        MIXERCAPSA caps;
        if (mixerGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(KestmixerPulseTest, MonitorsAreDevicesInTheServersOrder) {
    int first = DeviceNamed("Monitor of TestSink");
    int second = DeviceNamed("Monitor of SecondSink");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_LT(first, second) << "test_sink was loaded first, so its monitor has the lower index";
}

TEST_F(KestmixerPulseTest, DeviceNumbersFollowTheServersIndex) {
    std::vector<MixerSource> sources = MakePulseMixerBackend()->ReadServer().Sources;
    ASSERT_EQ(sources.size(), mixerGetNumDevs());
    for (UINT i = 0; i < sources.size(); ++i) {
        MIXERCAPSA caps;
        ASSERT_EQ(mixerGetDevCapsA(i, &caps, sizeof caps), MMSYSERR_NOERROR);
        // A plain byte cut matches the library's cut only while no description has a multi-byte
        // character across byte 31.
        EXPECT_EQ(sources[i].Description.substr(0, MAXPNAMELEN - 1), caps.szPname) << "device " << i;
    }
}

TEST_F(KestmixerPulseTest, MonitorsHaveNoRecordingLines) {
    for (std::int32_t device : {-1, DeviceNamed("Monitor of SecondSink")}) {
        ASSERT_EQ(OpenRecordMixer(nullptr, device, nullptr, 0), 1) << "device " << device;
        EXPECT_EQ(GetRecordLineCount(), 0);
        EXPECT_EQ(GetSelectedRecordLine(), -1);
    }
}

TEST_F(KestmixerPulseTest, DefaultSourceIsTheTestSinksMonitor) {
    EXPECT_EQ(MakePulseMixerBackend()->ReadServer().DefaultSource, "test_sink.monitor");
}

TEST_F(KestmixerPulseTest, AnswersTakenAheadAreTheServers) {
    TakeDevicesAhead();
    ASSERT_EQ(OpenRecordMixer(nullptr, -1, nullptr, 0), 1);
    EXPECT_EQ(GetRecordLineCount(), 0) << "the default source is a monitor";
    EXPECT_GE(DeviceNamed("Monitor of SecondSink"), 0);
    ForgetDevicesTakenAhead();
    // With the earlier answers forgotten, this open has to ask the server again.
    EXPECT_EQ(OpenRecordMixer(nullptr, DeviceNamed("Monitor of TestSink"), nullptr, 0), 1);
}

TEST_F(KestmixerPulseTest, VolumeIsSetAndReadBack) {
    auto backend = MakePulseMixerBackend();
    ASSERT_TRUE(backend->SetVolume("second_sink.monitor", 50));
    std::vector<MixerSource> sources = backend->ReadServer().Sources;
    auto it = std::find_if(sources.begin(), sources.end(),
                           [](const MixerSource& s) { return s.Name == "second_sink.monitor"; });
    ASSERT_NE(it, sources.end());
    EXPECT_EQ(it->VolumePercent, 50);
    // The level lives in the server, not in the backend object, so it is raised again for later
    // tests.
    EXPECT_TRUE(backend->SetVolume("second_sink.monitor", 100));
}

TEST_F(KestmixerPulseTest, UnknownSourceOrPortIsRefused) {
    auto backend = MakePulseMixerBackend();
    EXPECT_FALSE(backend->SetVolume("no_such_source", 50));
    // This source exists but has no ports, so the refusal comes from the port name.
    EXPECT_FALSE(backend->SetActivePort("test_sink.monitor", "analog-input-mic"));
}

} // namespace
} // namespace kestmixer
