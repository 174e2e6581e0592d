// Tone playback through paplay and the checks of recorded files.
#include "SoundCheck.h"

#include "RecordTestFiles.h"
#include "WaveInTestCalls.h"
#include "win/WaveIn.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// A recording test picks its input device here, keeps a paplay child process sounding while it
// records, and then judges the file. That judging takes two paths: a tool's text goes from
// CommandOutput to NumberAfter, and the file's own samples go from DataSamples to FitTone.
extern char** environ;

namespace recordtest {

std::uint32_t TestSinkMonitor() {
    for (win::UINT device = 0; device < win::waveInGetNumDevs(); ++device) {
        wavetests::WaveInCaps caps{};
        if (wavetests::GetWaveInCaps(device, &caps) == win::MMSYSERR_NOERROR &&
            std::strstr(caps.name, "TestSink") != nullptr) {
            return device;
        }
    }
    return win::WAVE_MAPPER;
}

TonePlayer::TonePlayer(const std::string& rawFile) {
    WriteBytes(rawFile, SampleBytes(Tone(44100 * 30, 2, 16384)));
    // A raw file has no header, so format, rate and channels must match the samples written above.
    std::vector<std::string> args{"paplay",
                                  "--raw",
                                  "--format=s16le",
                                  "--rate=44100",
                                  "--channels=2",
                                  "--device=test_sink",
                                  "--latency-msec=50",
                                  rawFile};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list ends with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "paplay", nullptr, nullptr, argv.data(), environ) != 0) {
        // A failed spawn leaves pid_ unspecified; -1 makes Running() false and keeps the
        // destructor from signalling.
        pid_ = -1;
    }
}

TonePlayer::~TonePlayer() {
    // The guard matters: kill() with -1 would signal every process the user may signal. The wait
    // then reaps the child, so no zombie remains.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, read);
    }
    pclose(pipe);
    return output;
}

// Takes the first occurrence of key: "peak: -6.5 dB" with key "peak" gives -6.5, the unit being
// ignored. Without a number after the key the result is 0.
double NumberAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
        return -1;
    }
    std::size_t start = at + key.size();
    while (start < text.size() && (text[start] == ' ' || text[start] == '=' || text[start] == ':')) {
        ++start;
    }
    return std::strtod(text.c_str() + start, nullptr);
}

TToneFit FitTone(const std::vector<std::int16_t>& samples, int channels, int channel, int sampleRate) {
    // Least squares on sin and cos of 1 kHz; over whole periods the two are orthogonal enough.
    const std::size_t frames = samples.size() / channels;
    double sinSum = 0, cosSum = 0, sinSq = 0, cosSq = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / sampleRate;
        // channel counts from 0: in stereo, frame 2 of channel 1 is samples[5].
        const double value = samples[i * channels + channel];
        sinSum += value * std::sin(phase);
        cosSum += value * std::cos(phase);
        sinSq += std::sin(phase) * std::sin(phase);
        cosSq += std::cos(phase) * std::cos(phase);
    }
    const double a = sinSum / sinSq;
    const double b = cosSum / cosSq;
    double maxResidual = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / sampleRate;
        const double fitted = a * std::sin(phase) + b * std::cos(phase);
        maxResidual = std::max(maxResidual, std::abs(samples[i * channels + channel] - fitted));
    }
    // The amplitude does not depend on where in its period the tone was caught: parts 3 and 4 give
    // 5.
    return {std::hypot(a, b), maxResidual};
}

std::vector<std::int16_t> DataSamples(const std::string& wavFile) {
    const std::string bytes = ReadBytes(wavFile);
    const TWavFields fields = ParseWav(bytes);
    std::vector<std::int16_t> samples;
    // Bounded by the bytes read as well, so a data size larger than the file does not lead past
    // its end.
    for (std::size_t i = fields.DataOffset;
         i + 1 < fields.DataOffset + fields.DataSize && i + 1 < bytes.size(); i += 2) {
        // Low byte first; the unsigned casts prevent sign extension. Bytes 00 C0 make 0xC000,
        // which is -16384.
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return samples;
}

} // namespace recordtest
