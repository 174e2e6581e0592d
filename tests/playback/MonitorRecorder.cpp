// Records a monitor source of the test server.
#include "MonitorRecorder.h"

#include <memory>
#include <pulse/error.h>
#include <pulse/simple.h>

namespace playbacktest {

namespace {

// Lets unique_ptr free the stream on each way out of Record; it does not call the deleter for a
// null stream.
struct SimpleCloser {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

// 1024 stereo frames of 4 bytes, about 23 ms of sound.
constexpr std::size_t FragmentBytes = 4096;

} // namespace

// The name is copied before the thread starts, so source need not outlive the call. thread_ is the
// last member declared, so the others are built before Record uses them.
MonitorRecorder::MonitorRecorder(const char* source)
    : thread_(&MonitorRecorder::Record, this, std::string(source)) {}

MonitorRecorder::~MonitorRecorder() {
    Stop();
}

// Record sees the flag after its current read. The join is what lets the caller read samples_ and
// error_ without a lock; a second call finds nothing to join.
void MonitorRecorder::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MonitorRecorder::Record(std::string source) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
    const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), 0, 0, 0, FragmentBytes};
    int error = 0;
    std::unique_ptr<pa_simple, SimpleCloser> stream(pa_simple_new(nullptr, "PlaybackTest", PA_STREAM_RECORD,
                                                                  source.c_str(), "monitor", &format, nullptr,
                                                                  &attributes, &error));
    if (!stream) {
        error_ = pa_strerror(error);
        return;
    }
    std::vector<std::int16_t> fragment(FragmentBytes / 2);
    // The monitor delivers silence while nothing plays, so every read returns within a fragment's time.
    while (!stop_) {
        if (pa_simple_read(stream.get(), fragment.data(), FragmentBytes, &error) < 0) {
            error_ = pa_strerror(error);
            return;
        }
        samples_.insert(samples_.end(), fragment.begin(), fragment.end());
        // Raised after the insertion, so Recording() turns true only once samples are stored.
        frames_ += fragment.size() / 2;
    }
}

} // namespace playbacktest
