// Devices on the sound server: the source list, and the opening of record and playback devices.
#include "PulseConnection.h"
#include "PulseWaveIn.h"
#include "PulseWaveOut.h"
#include "SourceList.h"
#include "TestBackend.h"

#include <mutex>
#include <optional>

namespace win {

namespace {

// The source list is taken once per process, at the first call that reaches the server, so that device
// numbers stay put while the program runs.
class PulseBackendImpl final : public WaveBackend {
public:
    UINT DeviceCount() override {
        std::lock_guard guard(*connection_);
        const std::vector<SourceEntry>* sources = Sources();
        return sources == nullptr ? 0 : static_cast<UINT>(sources->size());
    }

    MMRESULT Describe(UINT deviceId, DeviceDescription& description) override {
        std::lock_guard guard(*connection_);
        const SourceEntry* source = nullptr;
        if (const MMRESULT result = Find(deviceId, source); result != MMSYSERR_NOERROR) {
            return result;
        }
        description.name = source == nullptr ? "Default" : source->description;
        description.channels = source == nullptr ? 2 : source->channels;
        return MMSYSERR_NOERROR;
    }

    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window,
                  std::unique_ptr<WaveInDevice>& device) override {
        std::lock_guard guard(*connection_);
        const SourceEntry* source = nullptr;
        if (const MMRESULT result = Find(deviceId, source); result != MMSYSERR_NOERROR) {
            return result;
        }
        device = std::make_unique<PulseWaveIn>(connection_, source == nullptr ? std::string() : source->name,
                                               window, format);
        return MMSYSERR_NOERROR;
    }

    MMRESULT OpenOutput(const WAVEFORMATEX& format, HWND window,
                        std::unique_ptr<WaveOutDevice>& device) override {
        // Declared before the guard: a device that failed to connect is destroyed without the lock held.
        auto opened = std::make_unique<PulseWaveOut>(connection_, window, format);
        std::lock_guard guard(*connection_);
        if (const MMRESULT result = opened->Connect(); result != MMSYSERR_NOERROR) {
            return result;
        }
        device = std::move(opened);
        return MMSYSERR_NOERROR;
    }

private:
    // Lock held. source stays null for WAVE_MAPPER.
    MMRESULT Find(UINT deviceId, const SourceEntry*& source) {
        if (connection_->Ready() == nullptr) {
            return MMSYSERR_NODRIVER;
        }
        if (deviceId == WAVE_MAPPER) {
            return MMSYSERR_NOERROR;
        }
        const std::vector<SourceEntry>* sources = Sources();
        if (sources == nullptr) {
            return MMSYSERR_NODRIVER;
        }
        if (deviceId >= sources->size()) {
            return MMSYSERR_BADDEVICEID;
        }
        source = &(*sources)[deviceId];
        return MMSYSERR_NOERROR;
    }

    // Lock held. Null while no server has answered.
    const std::vector<SourceEntry>* Sources() {
        if (!sources_) {
            pa_context* context = connection_->Ready();
            std::vector<SourceEntry> listed;
            if (context == nullptr || !ListSources(*connection_, context, listed)) {
                return nullptr;
            }
            sources_ = std::move(listed);
        }
        return &*sources_;
    }

    std::shared_ptr<PulseConnection> connection_ = PulseConnection::Shared();
    std::optional<std::vector<SourceEntry>> sources_;
};

} // namespace

// Never destroyed, like the device tables that reach it.
WaveBackend& PulseBackend() {
    static auto* const backend = new PulseBackendImpl;
    return *backend;
}

} // namespace win
