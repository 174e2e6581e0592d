// A sine tone played into a sink of the test server by a playback stream of the test's own.
#include "TonePlayer.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <vector>

namespace wavetests {

namespace {

struct SimpleDeleter {
    void operator()(pa_simple* stream) const { pa_simple_free(stream); }
};

constexpr unsigned Channels = 2;
constexpr unsigned ChunksPerSecond = 100;
// Enough queued in the server that a busy machine, which may keep this thread waiting for a while, does not
// let the sink run dry and cut a gap into the tone.
constexpr unsigned TargetLatencyMs = 500;

} // namespace

TonePlayer::TonePlayer(const char* sinkName, double toneHz, double amplitude, unsigned sampleRate)
    : thread_(&TonePlayer::Play, this, std::string(sinkName), toneHz, amplitude, sampleRate) {}

TonePlayer::~TonePlayer() {
    stop_ = true;
    thread_.join();
}

std::string TonePlayer::Error() const {
    return failed_ ? error_ : std::string();
}

void TonePlayer::Play(std::string sinkName, double toneHz, double amplitude, unsigned sampleRate) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, sampleRate, Channels};
    const auto bytesPerSecond = static_cast<std::uint32_t>(pa_bytes_per_second(&spec));
    const std::uint32_t any = static_cast<std::uint32_t>(-1);
    const pa_buffer_attr attributes{any, bytesPerSecond * TargetLatencyMs / 1000, any, any, any};
    int error = 0;
    std::unique_ptr<pa_simple, SimpleDeleter> stream(
        pa_simple_new(nullptr, "wave-test-player", PA_STREAM_PLAYBACK, sinkName.c_str(), "tone", &spec,
                      nullptr, &attributes, &error));
    if (!stream) {
        error_ = pa_strerror(error);
        failed_ = true;
        return;
    }
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(sampleRate / ChunksPerSecond) * Channels);
    const double step = 2.0 * std::numbers::pi * toneHz / sampleRate;
    std::uint64_t frame = 0;
    while (!stop_) {
        for (std::size_t i = 0; i < chunk.size(); i += Channels, ++frame) {
            const double value =
                amplitude * 32767.0 * std::sin(step * static_cast<double>(frame % sampleRate));
            chunk[i] = chunk[i + 1] = static_cast<std::int16_t>(std::lround(value));
        }
        if (pa_simple_write(stream.get(), chunk.data(), chunk.size() * sizeof(std::int16_t), &error) < 0) {
            error_ = pa_strerror(error);
            failed_ = true;
            return;
        }
    }
}

} // namespace wavetests
