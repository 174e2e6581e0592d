// Ends record or playback streams from the server's side, as a lost device does.
#pragma once

#include <string>

namespace wavetests {

// Kills every record stream on the server that PULSE_SERVER names; returns how many, or -1 with error set.
int KillRecordStreams(std::string& error);
// Likewise every playback stream.
int KillPlaybackStreams(std::string& error);

} // namespace wavetests
