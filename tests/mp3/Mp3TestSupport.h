// Helpers of the MP3 tests: tones by length, the peer tools that check the files (ffprobe, mpg123, ffmpeg),
// and the frame layout of a finished file. Folders and raw bytes come from the engine's test files.
#pragma once

#include "RecordTestFiles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mp3test {

using recordtest::ReadBytes;
using recordtest::TempFolder;

// Interleaved 16-bit PCM of a sine tone at half of full scale, the same in every channel.
std::vector<std::int16_t> Tone(double hz, double seconds, int sampleRate, int channels);

struct CommandResult {
    int status;
    std::string out; // standard output and standard error together
};
CommandResult Run(const std::string& command);
std::string Quote(const std::string& text);

// The value of one ffprobe entry (e.g. "format=duration", "stream=channels", "format_tags=title").
std::string Probe(const std::string& file, const std::string& entry);

// The decoded audio: mpg123's PCM in the file's channels, and the errors that ffmpeg met decoding it.
struct Decoded {
    std::vector<std::int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
    std::string messages;
    double Seconds() const { return channels > 0 ? double(samples.size()) / channels / sampleRate : 0; }
};
Decoded DecodeMp3(const std::string& file);

// What an encoded file holds beyond its PCM: the encoder delay and the padding of the last frame, up to
// 576 + 529 + 1152 samples at the output rate.
inline double EncoderSlackSeconds(int sampleRate) {
    return 2257.0 / sampleRate + 0.005;
}

// Frequency of the first channel's tone over [fromSeconds, toSeconds), counted by upward zero crossings.
double ToneHz(const Decoded& audio, double fromSeconds, double toSeconds);

// The MPEG frames of the file between [start, end): their count, whether they lie back to back with no
// other byte between or after them, and the bit rates (kbit/s) met.
struct FrameWalk {
    std::size_t frames = 0;
    bool contiguous = true;
    std::vector<int> bitRates;
};
FrameWalk WalkFrames(std::string_view bytes, std::size_t start, std::size_t end);

// Stands in for a disk that fills: while it exists, writes of this process past maxBytes of a file fail
// ("File too large"), and the write that crosses the limit is partial.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t maxBytes);
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    void Lift(); // the disk has room again

private:
    std::uint64_t savedLimit_ = 0;
    std::uint64_t savedMaximum_ = 0;
    void (*savedHandler_)(int) = nullptr;
    bool active_ = false;
};

// Expects the file to be MPEG frames only, back to back, of this channel count and sample rate at one
// constant bit rate, decoding without an error; returns the decoded audio.
Decoded ExpectConstantBitRateMp3(const std::string& file, int channels, int sampleRate, int bitRateKbps);

} // namespace mp3test
