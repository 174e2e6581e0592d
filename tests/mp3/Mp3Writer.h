// Drives a CMp3Music writer the way a recording does: settings, InitWriter, one WriteSamples per buffer,
// CloseWriter.
#pragma once

#include "mp3/Mp3Music.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mp3test {

struct WriterFormat {
    int channels = 2;
    int sampleRate = 44100;
    int bitRate = 128; // kbit/s
    int bitsPerSample = 16;
};

struct ContinueAt {
    std::int32_t positionMs;
    std::int32_t oldLengthMs;
};

std::unique_ptr<CMp3Music> MakeWriter(const std::string& file, const WriterFormat& format);
std::unique_ptr<CMp3Music> MakeContinuingWriter(const std::string& file, const WriterFormat& format,
                                                ContinueAt at);

// Hands pcm to the writer in buffers of bufferBytes; false when any WriteSamples returned FALSE.
bool WriteAll(CMp3Music& writer, const std::vector<std::int16_t>& pcm, std::size_t bufferBytes);

// Hands pcm to an initialised writer while its file may grow to maxBytes only (a disk that fills), then
// closes it with room again. True when the writes failed and the close said so, as they must.
bool WriteIntoAFillingDisk(CMp3Music& writer, const std::vector<std::int16_t>& pcm, std::uint64_t maxBytes);

// A whole recording into a new file; true when every step succeeded.
bool RecordFile(const std::string& file, const WriterFormat& format, const std::vector<std::int16_t>& pcm);

} // namespace mp3test
