// The sound server's sources, in the order of the server's index: wave-in device i is entry i.
#pragma once

#include "PulseConnection.h"
#include "win/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

struct SourceEntry {
    std::uint32_t index = 0;
    std::string name;        // what a stream connects to
    std::string description; // what a user sees
    WORD channels = 0;
};

// Lock held, context ready. Monitor sources are included. False when the server did not answer.
bool ListSources(PulseConnection& connection, pa_context* context, std::vector<SourceEntry>& sources);

} // namespace win
