// The library's one backend, shared by the calls and the recording-control window (GUI thread only).
#pragma once

#include "kestmixer/MixerBackend.h"

namespace kestmixer {

// The installed backend; the PulseAudio one is made at the first use.
MixerBackend& CurrentBackend();

// A line that the server took for the source: the current device shows it if it is that source.
void UpdateCurrentLine(const std::string& source, int line);

} // namespace kestmixer
