// Encoding test tones with the ffmpeg command, and measuring decoded PCM.
#include "Mp3Files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

// Makes the MP3 files the decoder tests read, and measures PCM. MakeMp3 writes a generated tone as
// raw 16-bit samples, has ffmpeg encode them through RunProgram, and then puts the ID3 tags around
// the encoded bytes itself. ffmpeg's own tagging is switched off, so TagBytes is exactly what was
// added here. ToneHz and Peak stand apart from that path and look only at the samples they are
// given.
extern char** environ;

namespace mp3dectest {

namespace {

// An ID3v2.3 tag holding a title and padding: size fields are syncsafe, 7 bits a byte.
std::string Id3v2Tag(std::size_t paddingBytes) {
    // The leading zero byte is the frame's text encoding mark and counts towards its size: 1 + 17
    // = 18. It is built apart because a literal starting with '\0' would convert to an empty
    // string.
    const std::string title = std::string(1, '\0') + "Decoder test tone";
    std::string frame = "TIT2";
    const auto frameSize = static_cast<std::uint32_t>(title.size());
    // Version 2.3 stores a frame's size as a plain big-endian number, 8 bits a byte, so 18 becomes
    // 0, 0, 0, 18. Only the tag header below uses 7 bits a byte.
    frame += {static_cast<char>(frameSize >> 24), static_cast<char>(frameSize >> 16),
              static_cast<char>(frameSize >> 8), static_cast<char>(frameSize)};
    frame += std::string(2, '\0') + title;
    const std::string body = frame + std::string(paddingBytes, '\0');
    // The size leaves out the 10-byte header. With 4096 bytes of padding the body is 10 + 18 +
    // 4096 = 4124 bytes, stored as 0, 0, 32, 28, since 32 * 128 + 28 = 4124.
    const auto size = static_cast<std::uint32_t>(body.size());
    std::string header = "ID3";
    header += {3,
               0,
               0,
               static_cast<char>((size >> 21) & 0x7F),
               static_cast<char>((size >> 14) & 0x7F),
               static_cast<char>((size >> 7) & 0x7F),
               static_cast<char>(size & 0x7F)};
    return header + body;
}

// An ID3v1 tag is exactly 128 bytes: 3 for the mark, 30 for the zero-padded title, 94 zeros and
// the genre byte.
std::string Id3v1Tag() {
    std::string tag = "TAG";
    tag += std::string("Decoder test tone").append(30, '\0').substr(0, 30);
    tag.append(128 - tag.size() - 1, '\0');
    tag += static_cast<char>(12); // genre "Other"
    return tag;
}

} // namespace

// The list must start with the program's name, which is looked up on PATH. The pointers borrow the
// strings of arguments, which outlive the child's start.
int RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    // Waiting is what lets MakeMp3 read the encoded file at once: ffmpeg has finished writing it
    // by then.
    if (waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TMp3File MakeMp3(const TempFolder& folder, const std::string& name, const TTone& tone) {
    const std::string raw = folder.File(name + ".raw");
    const std::string encoded = folder.File(name + ".encoded.mp3");
    recordtest::WriteBytes(raw, recordtest::SampleBytes(recordtest::Tone(tone.FrameCount(), tone.Channels,
                                                                         16384, tone.Hz, tone.SampleRate)));
    // Raw PCM has no header, so format, rate and channels must stand before -i, where ffmpeg
    // applies them to the input.
    std::vector<std::string> command{"ffmpeg",
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "s16le",
                                     "-ar",
                                     std::to_string(tone.SampleRate),
                                     "-ac",
                                     std::to_string(tone.Channels),
                                     "-i",
                                     raw,
                                     "-c:a",
                                     "libmp3lame"};
    if (tone.Kind == Rate::Constant) {
        command.insert(command.end(), {"-b:a", std::to_string(tone.BitRateKbps) + "k"});
    } else {
        command.insert(command.end(), {"-q:a", std::to_string(tone.Quality)});
    }
    command.insert(command.end(), {"-id3v2_version", "0", "-write_id3v1", "0", "-f", "mp3", encoded});
    if (RunProgram(command) != 0) {
        return {};
    }
    std::filesystem::remove(raw);
    TMp3File file{folder.File(name), 0};
    std::string bytes = recordtest::ReadBytes(encoded);
    std::filesystem::remove(encoded);
    if (tone.Id3Tags) {
        // With tags, TagBytes is 4134 + 128 = 4262.
        const std::string front = Id3v2Tag(4096);
        const std::string back = Id3v1Tag();
        bytes = front + bytes + back;
        file.TagBytes = static_cast<std::int64_t>(front.size() + back.size());
    }
    recordtest::WriteBytes(file.Path, bytes);
    return file;
}

double ToneHz(const std::vector<std::int16_t>& samples, int channels, int sampleRate) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t frame = 1; frame < frames; ++frame) {
        if (samples[(frame - 1) * channels] < 0 && samples[frame * channels] >= 0) {
            first = crossings == 0 ? frame : first;
            last = frame;
            ++crossings;
        }
    }
    // N crossings span N - 1 periods: 11 crossings over 441 frames at 44100 Hz give 10 * 44100 /
    // 441 = 1000 Hz. Fewer than two span no period, and the early 0.0 avoids dividing by zero.
    return crossings < 2 ? 0.0 : (crossings - 1) * double(sampleRate) / double(last - first);
}

int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (const std::int16_t sample : samples) {
        // As an int, the magnitude of -32768 is 32768, which 16 bits could not hold.
        peak = std::max(peak, std::abs(int{sample}));
    }
    return peak;
}

} // namespace mp3dectest
