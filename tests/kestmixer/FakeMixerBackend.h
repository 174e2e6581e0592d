// A mixer backend that keeps its sources in memory, for tests of the mixer library and of its callers.
#pragma once

#include "kestmixer/MixerBackend.h"

#include <memory>

namespace kestmixer::testing {

struct FakeMixerState {
    std::vector<MixerSource> Sources;
    std::string DefaultSource;
    int ReadCalls = 0;
    std::vector<std::pair<std::string, std::string>> PortsSet; // (source, port) in call order
    std::vector<std::pair<std::string, int>> VolumesSet;       // (source, percent) in call order
};

class FakeMixerBackend final : public MixerBackend {
public:
    explicit FakeMixerBackend(std::shared_ptr<FakeMixerState> state) : FState(std::move(state)) {}

    MixerServer ReadServer() override {
        ++FState->ReadCalls;
        return {FState->DefaultSource, FState->Sources};
    }
    bool SetActivePort(const std::string& source, const std::string& port) override {
        FState->PortsSet.emplace_back(source, port);
        for (MixerSource& s : FState->Sources) {
            for (std::size_t i = 0; i < s.Ports.size(); ++i) {
                if (s.Name == source && s.Ports[i].Name == port) {
                    s.ActivePort = static_cast<int>(i);
                    return true;
                }
            }
        }
        return false;
    }
    bool SetVolume(const std::string& source, int percent) override {
        FState->VolumesSet.emplace_back(source, percent);
        return true;
    }

private:
    std::shared_ptr<FakeMixerState> FState;
};

// Installs a fake with the given sources (the first is the default) and returns its state.
inline std::shared_ptr<FakeMixerState> InstallFakeMixer(std::vector<MixerSource> sources) {
    auto state = std::make_shared<FakeMixerState>();
    state->Sources = std::move(sources);
    if (!state->Sources.empty()) {
        state->DefaultSource = state->Sources.front().Name;
    }
    SetMixerBackend(std::make_unique<FakeMixerBackend>(state));
    return state;
}

// A sound card source with three inputs (line 1 selected) and a monitor source without ports.
inline std::vector<MixerSource> CardAndMonitor() {
    return {
        {"alsa_input.card",
         "Built-in Audio Analog Stereo",
         {{"analog-input-mic", "Microphone"}, {"analog-input-linein", "Line In"}, {"analog-input-cd", "CD"}},
         1,
         80},
        {"alsa_output.card.monitor", "Monitor of Built-in Audio", {}, -1, 100},
    };
}

} // namespace kestmixer::testing
