// How long other programs find an MP3 file: ffmpeg's and mpg123's decodes (both drop the encoder delay and
// the padding that an Info frame names) and mutagen's reading of the header; and files made by the lame
// command line from the tests' PCM.
#pragma once

#include "Mp3TestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mp3test {

// ffmpeg's decode as 16-bit PCM in the file's channels.
Decoded DecodeWithFfmpeg(const std::string& file);

// PCM frames (one sample per channel) of a decode.
inline std::int64_t FrameCount(const Decoded& audio) {
    return audio.channels > 0 ? static_cast<std::int64_t>(audio.samples.size()) / audio.channels : 0;
}

// mutagen's length in seconds; -1 when it cannot read the file.
double MutagenSeconds(const std::string& file);

// The length in PCM frames that ffmpeg's and mpg123's decodes and mutagen all find, checked to agree.
std::int64_t AgreedFrameCount(const std::string& file);

// Largest magnitude of the first channel over [fromSeconds, toSeconds).
int PeakOver(const Decoded& audio, double fromSeconds, double toSeconds);

// pcm encoded by lame with its options ("-b 128", "-V 2"); an empty name when lame failed.
std::string LameFile(const std::string& file, const std::vector<std::int16_t>& pcm, int sampleRate,
                     int channels, const std::string& options);

} // namespace mp3test
