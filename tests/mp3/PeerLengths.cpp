// The peer programs' view of an MP3 file's length.
#include "PeerLengths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace mp3test {

// Measures MP3 files through other programs, so that a length counts only when ffmpeg, mpg123 and
// mutagen agree on it. Decoding passes through a temporary PCM file beside the input, which is
// removed afterwards. PeakOver then looks for sound in a chosen span, and LameFile makes files
// with the lame program from the same kind of PCM.
Decoded DecodeWithFfmpeg(const std::string& file) {
    Decoded decoded;
    // The leading "0" turns an empty probe result into 0 where std::stoi would throw; "2" becomes
    // "02", still 2.
    decoded.channels = std::stoi("0" + Probe(file, "stream=channels"));
    decoded.sampleRate = std::stoi("0" + Probe(file, "stream=sample_rate"));
    const std::string pcm = file + ".ffmpeg.pcm";
    decoded.messages =
        Run("ffmpeg -nostdin -v error -y -i " + Quote(file) + " -f s16le -c:a pcm_s16le " + Quote(pcm)).out;
    const std::string bytes = ReadBytes(pcm);
    // Halving drops an odd last byte, and the copy below uses the same rounded size.
    decoded.samples.resize(bytes.size() / 2);
    std::memcpy(decoded.samples.data(), bytes.data(), decoded.samples.size() * 2);
    std::filesystem::remove(pcm);
    return decoded;
}

double MutagenSeconds(const std::string& file) {
    // Debian's mutagen belongs to the system's interpreter.
    const CommandResult result = Run(
        "/usr/bin/python3 -c 'import sys, mutagen.mp3; print(mutagen.mp3.MP3(sys.argv[1]).info.length)' " +
        Quote(file));
    // No length is near -1, so a failed run cannot pass the comparison in AgreedFrameCount.
    return result.status == 0 ? std::strtod(result.out.c_str(), nullptr) : -1;
}

// The checks do not stop the test: ffmpeg's count is returned even when they fail.
std::int64_t AgreedFrameCount(const std::string& file) {
    const Decoded ffmpeg = DecodeWithFfmpeg(file);
    const Decoded mpg123 = DecodeMp3(file);
    EXPECT_EQ(ffmpeg.messages, "") << file;
    const std::int64_t frames = FrameCount(ffmpeg);
    const double seconds = double(frames) / ffmpeg.sampleRate;
    // The integer division allows about 1 ms: 44 frames at 44100 Hz, 22 at 22050 Hz.
    EXPECT_NEAR(FrameCount(mpg123), frames, ffmpeg.sampleRate / 1000) << "mpg123 and ffmpeg decode alike";
    EXPECT_NEAR(MutagenSeconds(file), seconds, 0.002) << "mutagen reads the frame as ffmpeg decodes";
    return frames;
}

// Looks at the first channel only, over a half-open span clamped to the audio; an empty span gives
// 0. Widening to int keeps abs(-32768) in range.
int PeakOver(const Decoded& audio, double fromSeconds, double toSeconds) {
    const auto frames = static_cast<std::size_t>(FrameCount(audio));
    const std::size_t first =
        std::min(frames, static_cast<std::size_t>(std::max(fromSeconds, 0.0) * audio.sampleRate));
    const std::size_t last =
        std::min(frames, static_cast<std::size_t>(std::max(toSeconds, 0.0) * audio.sampleRate));
    int peak = 0;
    for (std::size_t i = first; i < last; ++i) {
        peak = std::max(peak, std::abs(int{audio.samples[i * audio.channels]}));
    }
    return peak;
}

std::string LameFile(const std::string& file, const std::vector<std::int16_t>& pcm, int sampleRate,
                     int channels, const std::string& options) {
    const std::string raw = file + ".raw";
    recordtest::WriteBytes(raw, std::string(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2));
    // Raw PCM has no header, so the options must describe it. The rate is in kHz, and dividing by
    // 1000.0 keeps 22050 as 22.05.
    const CommandResult result = Run(
        "lame --quiet -r --signed --little-endian --bitwidth 16 -s " + std::to_string(sampleRate / 1000.0) +
        " -m " + (channels == 1 ? "m" : "j") + " " + options + " " + Quote(raw) + " " + Quote(file));
    std::filesystem::remove(raw);
    return result.status == 0 ? file : std::string();
}

} // namespace mp3test
