// The three reader operations of an MP3 file, through the decoder component: a probe for format and
// length, a conversion into a sink from a start position, and its cancel. GUI thread only; one decode at a
// time, so a probe or a start ends a conversion that is still attached.
#pragma once

#include "core/Music.h"

#include <cstdint>

// Waits for the component's first signal after Play; with a start position it seeks there and waits for
// the next one; then lets the PCM flow. FALSE when a wait ran out: the decode stays held.
win::BOOL WaitDecoderReady(std::uint32_t startMs);

// Fills the format fields and the length of music from its file.
win::BOOL Mp3ProbeInfo(CMusic* music);
// Starts converting music's file from MusicAttributes.StartMs into sink. On FALSE the sink has been closed
// once and is detached, so that the playback behind it ends.
win::BOOL Mp3StartDecode(CMusic* music, CMusic* sink);
// Stops the conversion and closes its sink, when one is still attached.
win::BOOL Mp3CancelDecode(CMusic* music);
