// A wave-out device on the sound server: one playback stream fed from the queued buffers by its write
// callback.
#include "PulseWaveOut.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace win {

namespace {

constexpr const char* StreamName = "Playback";
// Short enough that a reset is heard at once and the device's pace follows the sink's; long enough to
// play without underflow. The server asks for more when half of it has played: every 40 ms a wake of the
// main loop's thread, with 40 ms still queued to answer in.
constexpr DWORD TargetLatencyMs = 80;

constexpr std::array<std::pair<WORD, pa_sample_format_t>, 4> SampleFormats{{
    {8, PA_SAMPLE_U8},
    {16, PA_SAMPLE_S16LE},
    {24, PA_SAMPLE_S24LE},
    {32, PA_SAMPLE_S32LE},
}};

pa_sample_format_t SampleFormatOf(WORD bitsPerSample) {
    for (const auto& [bits, format] : SampleFormats) {
        if (bits == bitsPerSample) {
            return format;
        }
    }
    return PA_SAMPLE_INVALID;
}

} // namespace

void PulseWaveOut::StreamDeleter::operator()(pa_stream* stream) const {
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        pa_stream_disconnect(stream);
    }
    pa_stream_unref(stream);
}

PulseWaveOut::PulseWaveOut(std::shared_ptr<PulseConnection> connection, HWND window,
                           const WAVEFORMATEX& format)
    : WaveOutDevice(window, format), connection_(std::move(connection)) {}

PulseWaveOut::~PulseWaveOut() {
    std::lock_guard guard(*connection_);
    if (!stream_ || pa_stream_get_state(stream_.get()) != PA_STREAM_READY) {
        stream_.reset();
        return;
    }
    pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    // The drain also starts a stream that never reached its start threshold.
    pa_operation* drain = pa_stream_drain(stream_.get(), &PulseWaveOut::OnDrained, nullptr);
    if (drain == nullptr) {
        stream_.reset();
        return;
    }
    pa_operation_unref(drain);
    // Owned by the drain's callback from here on.
    static_cast<void>(stream_.release());
}

void PulseWaveOut::OnDrained(pa_stream* stream, int, void*) {
    StreamDeleter{}(stream);
}

MMRESULT PulseWaveOut::Connect() {
    pa_context* context = connection_->Ready();
    if (context == nullptr) {
        return MMSYSERR_NODRIVER;
    }
    const pa_sample_spec spec{SampleFormatOf(Format().wBitsPerSample), Format().nSamplesPerSec,
                              static_cast<std::uint8_t>(Format().nChannels)};
    if (!pa_sample_spec_valid(&spec)) {
        return WAVERR_BADFORMAT;
    }
    stream_.reset(pa_stream_new(context, StreamName, &spec, nullptr));
    if (!stream_) {
        return MMSYSERR_NOMEM;
    }
    pa_stream_set_state_callback(stream_.get(), &PulseWaveOut::OnState, this);
    pa_stream_set_write_callback(stream_.get(), &PulseWaveOut::OnWrite, this);
    constexpr std::uint32_t ServerChooses = std::numeric_limits<std::uint32_t>::max();
    const DWORD frames = std::max<DWORD>(Format().nSamplesPerSec * TargetLatencyMs / 1000, 1);
    const DWORD requestFrames = std::max<DWORD>(frames / 2, 1);
    const pa_buffer_attr attributes{ServerChooses, frames * Format().nBlockAlign, ServerChooses,
                                    requestFrames * Format().nBlockAlign, ServerChooses};
    // Without ADJUST_LATENCY the server may hold seconds, and a reset would not be heard at once.
    if (pa_stream_connect_playback(stream_.get(), nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
        stream_.reset();
        return MMSYSERR_ERROR;
    }
    while (pa_stream_get_state(stream_.get()) == PA_STREAM_CREATING) {
        connection_->Wait();
    }
    if (pa_stream_get_state(stream_.get()) != PA_STREAM_READY) {
        stream_.reset();
        return MMSYSERR_NODRIVER;
    }
    return MMSYSERR_NOERROR;
}

void PulseWaveOut::BufferQueued() {
    // A stream that asked for more than it got is fed at once; otherwise its next request takes the data.
    if (stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_READY) {
        const std::size_t writable = pa_stream_writable_size(stream_.get());
        if (writable != static_cast<std::size_t>(-1)) {
            Feed(writable);
        }
    }
}

void PulseWaveOut::DropPlaying() {
    carryBytes_ = 0;
    if (stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_READY) {
        pa_operation* flush = pa_stream_flush(stream_.get(), nullptr, nullptr);
        if (flush != nullptr) {
            pa_operation_unref(flush);
        }
    }
}

void PulseWaveOut::Feed(std::size_t byteCount) {
    Play(byteCount, [this](const char* data, std::size_t n) { WriteFrames(data, n); });
}

void PulseWaveOut::WriteFrames(const char* data, std::size_t byteCount) {
    // The stream copies the bytes, so a buffer may go back as soon as it has been handed over.
    const std::size_t frameBytes = Format().nBlockAlign;
    if (carryBytes_ > 0) {
        const std::size_t taken = std::min(frameBytes - carryBytes_, byteCount);
        std::memcpy(carry_.data() + carryBytes_, data, taken);
        carryBytes_ += taken;
        data += taken;
        byteCount -= taken;
        if (carryBytes_ < frameBytes) {
            return;
        }
        pa_stream_write(stream_.get(), carry_.data(), frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        carryBytes_ = 0;
    }
    const std::size_t whole = byteCount - byteCount % frameBytes;
    if (whole > 0) {
        pa_stream_write(stream_.get(), data, whole, nullptr, 0, PA_SEEK_RELATIVE);
    }
    carryBytes_ = byteCount - whole;
    std::memcpy(carry_.data(), data + whole, carryBytes_);
}

void PulseWaveOut::OnWrite(pa_stream*, std::size_t byteCount, void* self) {
    static_cast<PulseWaveOut*>(self)->Feed(byteCount);
}

void PulseWaveOut::OnState(pa_stream* stream, void* self) {
    auto& device = *static_cast<PulseWaveOut*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        // A lost device gives its buffers back, so that their owner can let them go.
        device.failed_ = true;
        device.ReturnAll();
    }
    device.connection_->Signal();
}

} // namespace win
