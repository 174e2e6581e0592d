// The test backend: its switch, its configuration and its counters, and the devices it opens.
#include "TestBackend.h"

#include "TestWaveIn.h"
#include "TestWaveOut.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace win {

namespace {

constexpr const char* BackendVariable = "ZORVANE_WAVE_BACKEND";

// A device gets its settings by value when it is opened, so a later Configure changes only the
// devices opened after it.
class TestBackendImpl final : public WaveBackend {
public:
    void Configure(const wavetest::Config& config) {
        std::lock_guard guard(mutex_);
        config_ = config;
    }

    UINT DeviceCount() override { return Config().deviceCount; }

    MMRESULT Describe(UINT deviceId, DeviceDescription& description) override {
        // WAVE_MAPPER is the largest UINT, so it is tested before the range check, which would
        // turn it down. With a deviceCount of 2, ids 0 and 1 get a name and id 2 gives
        // MMSYSERR_BADDEVICEID.
        if (deviceId == WAVE_MAPPER) {
            description.name = "Test input (default)";
        } else if (deviceId < Config().deviceCount) {
            description.name = "Test input " + std::to_string(deviceId);
        } else {
            return MMSYSERR_BADDEVICEID;
        }
        description.channels = 2;
        return MMSYSERR_NOERROR;
    }

    // The device id is not looked at. Only FailAt::Open is handled here; the later failure points
    // travel to the device inside its copy of the configuration. On failure, device is left as it
    // was.
    MMRESULT Open(UINT, const WAVEFORMATEX& format, HWND window,
                  std::unique_ptr<WaveInDevice>& device) override {
        const wavetest::Config config = Config();
        if (config.failAt == wavetest::FailAt::Open) {
            return config.failResult;
        }
        device = std::make_unique<TestWaveIn>(config, window, format);
        return MMSYSERR_NOERROR;
    }

    MMRESULT OpenOutput(const WAVEFORMATEX& format, HWND window,
                        std::unique_ptr<WaveOutDevice>& device) override {
        // One copy serves both the check and the device, so a Configure in between cannot mix two
        // configurations.
        const wavetest::Config config = Config();
        if (config.outputOpenResult != MMSYSERR_NOERROR) {
            return config.outputOpenResult;
        }
        device = std::make_unique<TestWaveOut>(config.outputPace, window, format);
        return MMSYSERR_NOERROR;
    }

private:
    // Returns a copy, because a reference would be read after the guard has let go of the mutex.
    wavetest::Config Config() {
        std::lock_guard guard(mutex_);
        return config_;
    }

    std::mutex mutex_;
    wavetest::Config config_;
};

// Never destroyed, like the device tables that reach it.
TestBackendImpl& Instance() {
    static auto* const backend = new TestBackendImpl;
    return *backend;
}

std::atomic<bool>& Enabled() {
    static std::atomic<bool> enabled{false};
    return enabled;
}

// The environment decides once, before any test switches the backend itself.
void ReadEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* value = std::getenv(BackendVariable);
        if (value != nullptr && std::string_view(value) == "test") {
            Enabled() = true;
        }
    });
}

} // namespace

WaveBackend& TestBackend() {
    return Instance();
}

namespace wavetest {

Counters& TheCounters() {
    static Counters counters;
    return counters;
}

void Enable(const Config& config) {
    ReadEnvironment();
    // Stored before the switch goes on, so a thread that sees the backend enabled finds this
    // configuration in place.
    Instance().Configure(config);
    Enabled() = true;
}

void Disable() {
    // Without this, a first IsEnabled after Disable could still read "test" from the environment
    // and switch the backend on again.
    ReadEnvironment();
    Enabled() = false;
}

bool IsEnabled() {
    ReadEnvironment();
    return Enabled();
}

// Each counter is loaded on its own, so devices at work meanwhile can make the values differ in
// age. The values are positional: their order must match the members of Stats.
Stats GetStats() {
    const Counters& counters = TheCounters();
    return {counters.opens,           counters.closes,           counters.openDevices,
            counters.framesDelivered, counters.buffersDelivered, counters.outputOpens,
            counters.outputCloses,    counters.openOutputs,      counters.outputBytesPlayed};
}

// openDevices and openOutputs are left alone because they follow devices that are still open. If
// one were zeroed with a device open, the decrement at its close would wrap the UINT to
// 4294967295.
void ResetStats() {
    Counters& counters = TheCounters();
    counters.opens = 0;
    counters.closes = 0;
    counters.framesDelivered = 0;
    counters.buffersDelivered = 0;
    counters.outputOpens = 0;
    counters.outputCloses = 0;
    counters.outputBytesPlayed = 0;
}

} // namespace wavetest

} // namespace win
