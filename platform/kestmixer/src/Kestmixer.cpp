// The five mixer calls and the device capabilities over the installed backend.
#include "kestmixer/Kestmixer.h"

#include "MixerState.h"
#include "RecordingControlWindow.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace kestmixer {
namespace {

struct LibraryState {
    std::unique_ptr<MixerBackend> Backend;
    bool DevicesTaken = false;
    std::vector<MixerSource> Devices; // taken once, so that device numbers stay those of the wave-in layer
    std::string CurrentSource;        // empty: no current device
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

const std::vector<MixerSource>& Devices() {
    LibraryState& state = State();
    if (!state.DevicesTaken) {
        state.Devices = CurrentBackend().ListSources();
        state.DevicesTaken = true;
    }
    return state.Devices;
}

std::optional<MixerSource> CurrentSourceInfo() {
    const std::string& name = State().CurrentSource;
    if (name.empty()) {
        return std::nullopt;
    }
    for (MixerSource& source : CurrentBackend().ListSources()) {
        if (source.Name == name) {
            return std::move(source);
        }
    }
    return std::nullopt;
}

// Copies at most size - 1 bytes and never the first part of a UTF-8 sequence.
void CopyName(const std::string& text, char* out, std::size_t size) {
    std::size_t length = std::min(text.size(), size - 1);
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

MixerBackend& CurrentBackend() {
    LibraryState& state = State();
    if (!state.Backend) {
        state.Backend = MakePulseMixerBackend();
    }
    return *state.Backend;
}

void SetMixerBackend(std::unique_ptr<MixerBackend> backend) {
    LibraryState& state = State();
    state.Backend = std::move(backend);
    state.DevicesTaken = false;
    state.Devices.clear();
    state.CurrentSource.clear();
}

BOOL OpenRecordMixer(QWidget* owner, std::int32_t deviceId, QWidget** mixerWnd, std::int32_t /*flag*/) {
    LibraryState& state = State();
    state.CurrentSource.clear();
    if (mixerWnd != nullptr) {
        *mixerWnd = nullptr;
    }
    std::string name;
    if (deviceId == -1) {
        name = CurrentBackend().DefaultSourceName();
    } else if (deviceId >= 0 && static_cast<std::size_t>(deviceId) < Devices().size()) {
        name = Devices()[static_cast<std::size_t>(deviceId)].Name;
    }
    if (name.empty()) {
        return 0;
    }
    state.CurrentSource = name;
    if (owner != nullptr && mixerWnd != nullptr) {
        std::optional<MixerSource> source = CurrentSourceInfo();
        if (!source) {
            state.CurrentSource.clear();
            return 0;
        }
        *mixerWnd = RecordingControlWindow::Open(owner, *source);
    }
    return 1;
}

std::int32_t GetRecordLineCount() {
    std::optional<MixerSource> source = CurrentSourceInfo();
    return source ? static_cast<std::int32_t>(source->Ports.size()) : 0;
}

void GetRecordLineName(std::int32_t line, char* name) {
    std::optional<MixerSource> source = CurrentSourceInfo();
    std::string text;
    if (source && line >= 0 && static_cast<std::size_t>(line) < source->Ports.size()) {
        text = source->Ports[static_cast<std::size_t>(line)].Description;
    }
    CopyName(text, name, LINE_NAME_SIZE);
}

std::int32_t GetSelectedRecordLine() {
    std::optional<MixerSource> source = CurrentSourceInfo();
    return source ? source->ActivePort : -1;
}

void SelectRecordLine(std::int32_t line) {
    std::optional<MixerSource> source = CurrentSourceInfo();
    if (source && line >= 0 && static_cast<std::size_t>(line) < source->Ports.size()) {
        CurrentBackend().SetActivePort(source->Name, source->Ports[static_cast<std::size_t>(line)].Name);
    }
}

UINT mixerGetNumDevs() {
    return static_cast<UINT>(Devices().size());
}

MMRESULT mixerGetDevCapsA(UINT deviceId, MIXERCAPSA* caps, UINT capsSize) {
    if (caps == nullptr || capsSize < sizeof(MIXERCAPSA)) {
        return MMSYSERR_INVALPARAM;
    }
    *caps = MIXERCAPSA{};
    if (deviceId >= Devices().size()) {
        return MMSYSERR_BADDEVICEID;
    }
    CopyName(Devices()[deviceId].Description, caps->szPname, MAXPNAMELEN);
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

} // namespace kestmixer
