// Real sound for the engine's tests: a tone played into the private server's test sink by paplay, and the
// checks of a recorded WAV file by ffprobe, sox and a sine fitted to its samples.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace recordtest {

// The wave-in device of the test sink's monitor, found by its name; the default device otherwise.
std::uint32_t TestSinkMonitor();

// Plays a 1 kHz stereo tone at half of full scale (-6 dBFS) into test_sink until destroyed.
class TonePlayer {
public:
    explicit TonePlayer(const std::string& rawFile);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The standard output of a command run through the shell.
std::string CommandOutput(const std::string& command);
// The number after "key=" or "key:" in a tool's output; -1 when it is not there.
double NumberAfter(const std::string& text, const std::string& key);

struct TToneFit {
    double Amplitude;   // of the fitted 1 kHz sine
    double MaxResidual; // largest sample-to-sample distance from it
};
// Fits a 1 kHz sine to one channel of interleaved 16-bit samples.
TToneFit FitTone(const std::vector<std::int16_t>& samples, int channels, int channel, int sampleRate = 44100);
std::vector<std::int16_t> DataSamples(const std::string& wavFile);

} // namespace recordtest
