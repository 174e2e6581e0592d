// The five mixer calls and the device capabilities over the installed backend.
#include "kestmixer/Kestmixer.h"

#include "MixerState.h"
#include "RecordingControlWindow.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

namespace kestmixer {
namespace {

struct LibraryState {
    std::unique_ptr<MixerBackend> Backend;
    bool DevicesTaken = false;
    std::vector<MixerSource> Devices; // taken once, so that device numbers stay those of the wave-in layer
    // The current device as it was read when it became current, with the lines set through this library.
    std::optional<MixerSource> Current;
    std::optional<MixerServer> Ahead; // read ahead of the first call; taken for the server's while set
    std::jthread Asking;              // last: joined before the rest goes
};

LibraryState& State() {
    static LibraryState state;
    return state;
}

// The state once the question asked ahead has been answered.
LibraryState& Settled() {
    LibraryState& state = State();
    if (state.Asking.joinable()) {
        state.Asking.join();
    }
    return state;
}

// What the server has now; the first sources read become the device list.
MixerServer ReadServer(LibraryState& state) {
    MixerServer server = state.Ahead ? *state.Ahead : CurrentBackend().ReadServer();
    if (!state.DevicesTaken) {
        state.Devices = server.Sources;
        state.DevicesTaken = true;
    }
    return server;
}

const std::vector<MixerSource>& Devices(LibraryState& state) {
    if (!state.DevicesTaken) {
        ReadServer(state);
    }
    return state.Devices;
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
    LibraryState& state = Settled();
    state.Backend = std::move(backend);
    state.DevicesTaken = false;
    state.Devices.clear();
    state.Current.reset();
    state.Ahead.reset();
}

void TakeDevicesAhead() {
    LibraryState& state = Settled();
    state.Asking = std::jthread([&state] { state.Ahead = CurrentBackend().ReadServer(); });
}

void ForgetDevicesTakenAhead() {
    Settled().Ahead.reset();
}

void UpdateCurrentLine(const std::string& source, int line) {
    LibraryState& state = Settled();
    state.Ahead.reset(); // no longer what the server has
    if (state.Current && state.Current->Name == source) {
        state.Current->ActivePort = line;
    }
}

BOOL OpenRecordMixer(QWidget* owner, std::int32_t deviceId, QWidget** mixerWnd, std::int32_t /*flag*/) {
    LibraryState& state = Settled();
    state.Current.reset();
    if (mixerWnd != nullptr) {
        *mixerWnd = nullptr;
    }
    MixerServer server = ReadServer(state);
    std::string name;
    if (deviceId == -1) {
        name = server.DefaultSource;
    } else if (deviceId >= 0 && static_cast<std::size_t>(deviceId) < state.Devices.size()) {
        name = state.Devices[static_cast<std::size_t>(deviceId)].Name;
    }
    for (MixerSource& source : server.Sources) {
        if (!name.empty() && source.Name == name) {
            state.Current = std::move(source);
            break;
        }
    }
    if (!state.Current) {
        return 0;
    }
    if (owner != nullptr && mixerWnd != nullptr) {
        *mixerWnd = RecordingControlWindow::Open(owner, *state.Current);
    }
    return 1;
}

std::int32_t GetRecordLineCount() {
    const std::optional<MixerSource>& source = Settled().Current;
    return source ? static_cast<std::int32_t>(source->Ports.size()) : 0;
}

void GetRecordLineName(std::int32_t line, char* name) {
    const std::optional<MixerSource>& source = Settled().Current;
    std::string text;
    if (source && line >= 0 && static_cast<std::size_t>(line) < source->Ports.size()) {
        text = source->Ports[static_cast<std::size_t>(line)].Description;
    }
    CopyName(text, name, LINE_NAME_SIZE);
}

std::int32_t GetSelectedRecordLine() {
    const std::optional<MixerSource>& source = Settled().Current;
    return source ? source->ActivePort : -1;
}

void SelectRecordLine(std::int32_t line) {
    const std::optional<MixerSource>& source = Settled().Current;
    if (source && line >= 0 && static_cast<std::size_t>(line) < source->Ports.size() &&
        CurrentBackend().SetActivePort(source->Name, source->Ports[static_cast<std::size_t>(line)].Name)) {
        UpdateCurrentLine(source->Name, line);
    }
}

UINT mixerGetNumDevs() {
    return static_cast<UINT>(Devices(Settled()).size());
}

MMRESULT mixerGetDevCapsA(UINT deviceId, MIXERCAPSA* caps, UINT capsSize) {
    if (caps == nullptr || capsSize < sizeof(MIXERCAPSA)) {
        return MMSYSERR_INVALPARAM;
    }
    *caps = MIXERCAPSA{};
    const std::vector<MixerSource>& devices = Devices(Settled());
    if (deviceId >= devices.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    CopyName(devices[deviceId].Description, caps->szPname, MAXPNAMELEN);
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

} // namespace kestmixer
