// Drives a CMp3Music writer the way a recording does.
#include "Mp3Writer.h"

#include "Mp3TestSupport.h"

#include <algorithm>

namespace mp3test {

// Builds CMp3Music writers and feeds them PCM, so that tests share one sequence: attributes set
// first, then InitWriter, the buffers through WriteAll, and CloseWriter last. RecordFile runs that
// whole sequence, while WriteIntoAFillingDisk takes a writer that is already open. Failures come
// back as a bool and are left for the caller to judge.
std::unique_ptr<CMp3Music> MakeWriter(const std::string& file, const WriterFormat& format) {
    auto writer = std::make_unique<CMp3Music>(file.c_str());
    writer->MusicAttributes.Channels = format.channels;
    writer->MusicAttributes.SampleRate = format.sampleRate;
    writer->MusicAttributes.BitRate = format.bitRate;
    writer->MusicAttributes.BitsPerSample = format.bitsPerSample;
    return writer;
}

std::unique_ptr<CMp3Music> MakeContinuingWriter(const std::string& file, const WriterFormat& format,
                                                ContinueAt at) {
    auto writer = MakeWriter(file, format);
    writer->ContinueExisting = 1;
    writer->PositionMs = at.positionMs;
    writer->OldLengthMs = at.oldLengthMs;
    return writer;
}

bool WriteAll(CMp3Music& writer, const std::vector<std::int16_t>& pcm, std::size_t bufferBytes) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.data());
    const std::size_t total = pcm.size() * sizeof(std::int16_t);
    bool allWritten = true;
    for (std::size_t at = 0; at < total; at += bufferBytes) {
        // WriteSamples stands left of &&, so later buffers are still offered after one fails. The
        // last may be short: 35280 bytes in 4096s make eight full calls and one of 2512.
        allWritten =
            writer.WriteSamples(bytes + at, std::min(bufferBytes, total - at)) == win::TRUE && allWritten;
    }
    return allWritten;
}

bool WriteIntoAFillingDisk(CMp3Music& writer, const std::vector<std::int16_t>& pcm, std::uint64_t maxBytes) {
    FileSizeLimit limit(maxBytes);
    const bool written = WriteAll(writer, pcm, 4096);
    limit.Lift();
    // The close runs only if a write failed, and after the limit is lifted.
    return !written && writer.CloseWriter() == win::FALSE;
}

bool RecordFile(const std::string& file, const WriterFormat& format, const std::vector<std::int16_t>& pcm) {
    auto writer = MakeWriter(file, format);
    if (writer->InitWriter() != win::TRUE) {
        return false;
    }
    const bool written = WriteAll(*writer, pcm, 4096);
    // CloseWriter comes first so that it runs even after a failed write.
    return writer->CloseWriter() == win::TRUE && written;
}

} // namespace mp3test
