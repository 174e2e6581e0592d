// A sine tone played into a sink of the test server by a playback stream of the test's own.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace wavetests {

// Plays from construction until destruction, on a thread of its own; 16-bit stereo.
class TonePlayer {
public:
    TonePlayer(const char* sinkName, double toneHz, double amplitude, unsigned sampleRate);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Empty while playing; the server's complaint otherwise.
    std::string Error() const;

private:
    void Play(std::string sinkName, double toneHz, double amplitude, unsigned sampleRate);

    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::string error_; // written before failed_ is set
    std::thread thread_;
};

} // namespace wavetests
