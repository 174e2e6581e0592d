// The stream formats that the WMA v2 encoder offers, and the encoder's frame length.
#pragma once

#include "MediaType.h"

#include <vector>

namespace win::wm {

struct CodecFormat {
    DWORD bitsPerSecond; // nAvgBytesPerSec x 8
    MediaType mediaType; // a WAVEFORMATEX of tag 0x0161 with its 10 extra bytes
};

// Sample rates 8000 to 48000 Hz, mono and stereo, at the bit rates that the options dialog offers and the
// encoder accepts (24 to 320 kbit/s).
const std::vector<CodecFormat>& WmaCodecFormats();

// Samples per channel in one encoded block at this rate.
int WmaFrameLength(DWORD sampleRate);

} // namespace win::wm
