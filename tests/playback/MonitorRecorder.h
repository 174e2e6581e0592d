// Records a monitor source of the test server on a thread of its own, from construction until Stop().
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace playbacktest {

// 16-bit stereo at 44.1 kHz, in small fragments so that nothing lags behind.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const char* source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // True once the first fragment has come.
    bool Recording() const { return frames_ > 0; }
    // Frames recorded so far.
    std::uint64_t Frames() const { return frames_; }
    // Ends the recording; the samples and the error are complete afterwards.
    void Stop();
    // Empty while recording works; the server's complaint otherwise.
    const std::string& Error() const { return error_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }

private:
    void Record(std::string source);

    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> frames_{0};
    std::string error_;
    std::vector<std::int16_t> samples_;
    std::thread thread_;
};

} // namespace playbacktest
