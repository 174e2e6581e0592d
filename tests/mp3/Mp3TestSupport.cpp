// Helpers of the MP3 tests.
#include "Mp3TestSupport.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>

namespace mp3test {

// Supplies the MP3 tests with tones, command-line tools, measurements and a way to make writes
// fail. Probe and DecodeMp3 build shell commands with Quote and send them through Run, which
// collects the output and exit status. WalkFrames parses the frame headers by itself, so the
// layout is checked without a decoder. ExpectConstantBitRateMp3 joins these checks and hands back
// the decoded audio for ToneHz. FileSizeLimit changes a limit of the whole process until Lift
// restores it.
std::vector<std::int16_t> Tone(double hz, double seconds, int sampleRate, int channels) {
    return recordtest::Tone(static_cast<int>(seconds * sampleRate), channels, 16384, hz, sampleRate);
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote can't be escaped inside single quotes, so the text is closed, an escaped
        // quote added and the text reopened: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

CommandResult Run(const std::string& command) {
    // Closes the pipe if appending to the output throws.
    struct PipeCloser {
        void operator()(FILE* pipe) const { pclose(pipe); }
    };
    CommandResult result{-1, {}};
    // Error output joins normal output, so callers see a tool's complaints in the same text as its
    // results.
    FILE* raw = popen((command + " 2>&1").c_str(), "r");
    if (raw == nullptr) {
        return result;
    }
    std::unique_ptr<FILE, PipeCloser> pipe(raw);
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) {
        result.out.append(chunk.data(), got);
    }
    // Released first, so the pipe is closed just once and its exit status can be read. A command
    // that did not exit normally gives -1, as a failed popen does.
    const int status = pclose(pipe.release());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Probe(const std::string& file, const std::string& entry) {
    // The entry must hold an equals sign: "format_tags=title" splits into the section format_tags
    // and the key title.
    const auto [section, key] = [&] {
        const auto colon = entry.find('=');
        return std::pair(entry.substr(0, colon), entry.substr(colon + 1));
    }();
    // Stream entries are limited to the first audio stream, so another stream, such as a cover
    // picture, adds no second value.
    const std::string select = section == "stream" ? " -select_streams a:0" : "";
    std::string value = Run("ffprobe -v error" + select + " -show_entries " + Quote(section + "=" + key) +
                            " -of default=noprint_wrappers=1:nokey=1 " + Quote(file))
                            .out;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
        value.pop_back();
    }
    return value;
}

Decoded DecodeMp3(const std::string& file) {
    Decoded decoded;
    // The leading zero turns an empty answer, or one that starts with text, into 0 where stoi
    // would throw. "2" becomes "02" and still reads as 2.
    decoded.channels = std::stoi("0" + Probe(file, "stream=channels"));
    decoded.sampleRate = std::stoi("0" + Probe(file, "stream=sample_rate"));
    const std::string pcm = file + ".pcm";
    // mpg123 writes the file's own rate and channel count with -o raw; ffmpeg names every broken frame.
    Run("mpg123 -q -o raw -a " + Quote(pcm) + " " + Quote(file));
    decoded.messages = Run("ffmpeg -nostdin -v error -i " + Quote(file) + " -f null -").out;
    const std::string bytes = ReadBytes(pcm);
    // Two bytes make one sample, with the channels interleaved. An odd last byte is dropped.
    decoded.samples.resize(bytes.size() / 2);
    std::memcpy(decoded.samples.data(), bytes.data(), decoded.samples.size() * 2);
    std::filesystem::remove(pcm);
    return decoded;
}

double ToneHz(const Decoded& audio, double fromSeconds, double toSeconds) {
    const auto first = static_cast<std::size_t>(fromSeconds * audio.sampleRate);
    // The end is held to the frames that exist. The max avoids a division by zero when the channel
    // count could not be read.
    const auto last = std::min(static_cast<std::size_t>(toSeconds * audio.sampleRate),
                               audio.samples.size() / std::max(audio.channels, 1));
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        const std::int16_t before = audio.samples[(i - 1) * audio.channels];
        const std::int16_t now = audio.samples[i * audio.channels];
        // Counts one rise through zero per cycle, in the first channel only. 1800 rises in 79380
        // frames at 44100 Hz give 1000 Hz. One rise more or less over 0.3 s shifts the result by
        // about 3.3 Hz, so short windows need a matching tolerance.
        crossings += before < 0 && now >= 0;
    }
    return last > first ? crossings * double(audio.sampleRate) / double(last - first) : 0;
}

FrameWalk WalkFrames(std::string_view text, std::size_t start, std::size_t end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Layer III only, as LAME writes it: MPEG-1, 2 and 2.5.
    constexpr std::array<int, 16> kMpeg1{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    constexpr std::array<int, 16> kMpeg2{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    constexpr std::array<int, 3> kRates{44100, 48000, 32000};
    FrameWalk walk;
    std::size_t at = start;
    while (at < end) {
        // The mask checks the three sync bits in the second byte and the layer bits for Layer III;
        // the version and protection bits may vary. A header cut off by the end also ends the
        // walk.
        if (at + 4 > end || bytes[at] != 0xFF || (bytes[at + 1] & 0xE6) != 0xE2) {
            walk.contiguous = false;
            break;
        }
        const int version = (bytes[at + 1] >> 3) & 3;
        const int bitRate = (version == 3 ? kMpeg1 : kMpeg2)[bytes[at + 2] >> 4];
        const int rateIndex = (bytes[at + 2] >> 2) & 3;
        // Both ends of the bit rate tables are 0, which rejects those two indexes. Rate index 3
        // has to be caught here, before it would read past kRates.
        if (bitRate == 0 || rateIndex == 3 || version == 1) {
            walk.contiguous = false;
            break;
        }
        // MPEG-1 uses the listed rate, MPEG-2 half and MPEG-2.5 a quarter: 44100, 22050 or 11025.
        const int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
        // At 128 kbit/s and 44100 Hz this is 144 * 128000 / 44100 = 417 after rounding down, or
        // 418 with the padding bit set.
        const std::size_t length =
            (version == 3 ? 144 : 72) * bitRate * 1000 / rate + ((bytes[at + 2] >> 1) & 1);
        if (std::find(walk.bitRates.begin(), walk.bitRates.end(), bitRate) == walk.bitRates.end()) {
            walk.bitRates.push_back(bitRate);
        }
        ++walk.frames;
        at += length;
    }
    // A last frame that runs past the end leaves at beyond it and fails. An empty range counts as
    // contiguous with no frames.
    walk.contiguous = walk.contiguous && at == end;
    return walk;
}

FileSizeLimit::FileSizeLimit(std::uint64_t maxBytes) {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    savedLimit_ = previous.rlim_cur;
    savedMaximum_ = previous.rlim_max;
    // Crossing the limit raises SIGXFSZ, which would end the process.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so Lift can raise the soft limit again
    // without privileges.
    const rlimit limited{maxBytes, previous.rlim_max};
    active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    EXPECT_TRUE(active_) << "setrlimit(RLIMIT_FSIZE) failed";
}

void FileSizeLimit::Lift() {
    // A second call does nothing. The limit is restored before the signal handler, so the old
    // handler is not back while the low limit still holds.
    if (active_) {
        const rlimit previous{savedLimit_, savedMaximum_};
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, savedHandler_);
        active_ = false;
    }
}

Decoded ExpectConstantBitRateMp3(const std::string& file, int channels, int sampleRate, int bitRateKbps) {
    EXPECT_EQ(Probe(file, "stream=channels"), std::to_string(channels)) << file;
    EXPECT_EQ(Probe(file, "stream=sample_rate"), std::to_string(sampleRate)) << file;
    EXPECT_EQ(Probe(file, "stream=bit_rate"), std::to_string(bitRateKbps * 1000)) << file;
    const std::string bytes = ReadBytes(file);
    // The walk starts at byte 0 and runs to the end, so this suits files without tags; an ID3 tag
    // at either end would fail it.
    const FrameWalk walk = WalkFrames(bytes, 0, bytes.size());
    EXPECT_TRUE(walk.contiguous) << file << " holds MPEG frames only, back to back";
    EXPECT_EQ(walk.bitRates, std::vector<int>{bitRateKbps}) << file;
    Decoded audio = DecodeMp3(file);
    EXPECT_EQ(audio.messages, "") << file;
    return audio;
}

} // namespace mp3test
