// What the mixer library needs of a sound server, so that tests can stand a fake in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestmixer {

struct MixerPort {
    std::string Name;        // the server's port name, used to select it
    std::string Description; // the name shown to the user
};

struct MixerSource {
    std::string Name;        // the server's source name
    std::string Description; // the name shown to the user
    std::vector<MixerPort> Ports;
    int ActivePort = -1;     // index into Ports; -1 when the source has none
    int VolumePercent = 100; // average of the channels, 100 = the server's normal volume
};

// What the server has, read in one exchange.
struct MixerServer {
    std::string DefaultSource;        // empty when the server has none
    std::vector<MixerSource> Sources; // by the server's index, monitors included
};

// Calls come from the GUI thread only.
class MixerBackend {
public:
    virtual ~MixerBackend() = default;
    // Empty when the server is unreachable.
    virtual MixerServer ReadServer() = 0;
    virtual bool SetActivePort(const std::string& source, const std::string& port) = 0;
    virtual bool SetVolume(const std::string& source, int percent) = 0;
};

// The PulseAudio backend, used unless a test installs another.
std::unique_ptr<MixerBackend> MakePulseMixerBackend();

// Replaces the backend (null restores the PulseAudio one). Forgets the device list and the current device,
// so the next call takes the list anew from the new backend.
void SetMixerBackend(std::unique_ptr<MixerBackend> backend);

} // namespace kestmixer
