// A wave-in device on the sound server: one record stream, filling the queued buffers from its read callback.
#include "PulseWaveIn.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

namespace win {

namespace {
constexpr const char* StreamName = "Capture";
// Fragment size when waveInStart finds no buffer queued.
constexpr DWORD DefaultFragmentsPerSecond = 50;
} // namespace

void PulseWaveIn::StreamDeleter::operator()(pa_stream* stream) const {
    // Cleared first: the server may still send data until the disconnect is acknowledged.
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        pa_stream_disconnect(stream);
    }
    pa_stream_unref(stream);
}

PulseWaveIn::PulseWaveIn(std::shared_ptr<PulseConnection> connection, std::string source, HWND window,
                         const WAVEFORMATEX& format)
    : WaveInDevice(window, format), connection_(std::move(connection)), source_(std::move(source)) {}

PulseWaveIn::~PulseWaveIn() {
    std::lock_guard guard(*connection_);
    stream_.reset();
}

MMRESULT PulseWaveIn::StartCapture() {
    if (failed_) {
        return MMSYSERR_NODRIVER;
    }
    if (stream_) {
        active_ = true;
        pa_operation* uncork = pa_stream_cork(stream_.get(), 0, nullptr, nullptr);
        if (uncork != nullptr) {
            pa_operation_unref(uncork);
        }
        return MMSYSERR_NOERROR;
    }
    return Connect();
}

std::uint32_t PulseWaveIn::FragmentBytes() {
    if (!Queue().Empty()) {
        return Queue().HeadCapacity();
    }
    const DWORD bytes = Format().nAvgBytesPerSec / DefaultFragmentsPerSecond;
    return std::max<DWORD>(bytes - bytes % Format().nBlockAlign, Format().nBlockAlign);
}

MMRESULT PulseWaveIn::Connect() {
    pa_context* context = connection_->Ready();
    if (context == nullptr) {
        return MMSYSERR_NODRIVER;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, Format().nSamplesPerSec,
                              static_cast<std::uint8_t>(Format().nChannels)};
    stream_.reset(pa_stream_new(context, StreamName, &spec, nullptr));
    holding_ = false;
    if (!stream_) {
        return MMSYSERR_NOMEM;
    }
    pa_stream_set_state_callback(stream_.get(), &PulseWaveIn::OnState, this);
    pa_stream_set_read_callback(stream_.get(), &PulseWaveIn::OnRead, this);
    // One fragment per buffer keeps the deliveries at the buffer's pace; without ADJUST_LATENCY the server
    // may gather seconds before it sends anything.
    constexpr std::uint32_t ServerChooses = std::numeric_limits<std::uint32_t>::max();
    const pa_buffer_attr attributes{ServerChooses, ServerChooses, ServerChooses, ServerChooses,
                                    FragmentBytes()};
    active_ = true;
    if (pa_stream_connect_record(stream_.get(), source_.empty() ? nullptr : source_.c_str(), &attributes,
                                 PA_STREAM_ADJUST_LATENCY) < 0) {
        active_ = false;
        stream_.reset();
        return MMSYSERR_ERROR;
    }
    while (pa_stream_get_state(stream_.get()) == PA_STREAM_CREATING) {
        connection_->Wait();
    }
    if (pa_stream_get_state(stream_.get()) != PA_STREAM_READY) {
        // The source went away since the open, or the server did. A refused stream is not a lost device:
        // a later start may try again.
        active_ = false;
        failed_ = false;
        stream_.reset();
        return MMSYSERR_NODRIVER;
    }
    return MMSYSERR_NOERROR;
}

void PulseWaveIn::StopCapture() {
    active_ = false;
    if (stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_READY) {
        pa_operation* cork = pa_stream_cork(stream_.get(), 1, nullptr, nullptr);
        if (cork != nullptr) {
            pa_operation_unref(cork);
        }
    }
}

void PulseWaveIn::EndCapture() {
    if (stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_READY) {
        Drain(LastFragment::Release);
    }
    holding_ = false;
    active_ = false;
    stream_.reset();
}

void PulseWaveIn::Drain(LastFragment last) {
    if (std::exchange(holding_, false)) {
        pa_stream_drop(stream_.get());
    }
    const void* data = nullptr;
    std::size_t byteCount = 0;
    // A peek of size 0 means the stream is empty and must not be dropped; a hole (no data, a size) must.
    while (pa_stream_peek(stream_.get(), &data, &byteCount) == 0 && byteCount > 0) {
        if (data == nullptr) {
            lostBytes_ = static_cast<DWORD>(std::min<std::size_t>(std::size_t{lostBytes_} + byteCount,
                                                                  std::numeric_limits<DWORD>::max()));
        } else if (active_ && !failed_) {
            Queue().Copy(data, byteCount);
        }
        if (data != nullptr && last == LastFragment::Keep &&
            pa_stream_readable_size(stream_.get()) <= byteCount) {
            holding_ = true;
            return;
        }
        pa_stream_drop(stream_.get());
    }
}

void PulseWaveIn::OnRead(pa_stream*, std::size_t, void* self) {
    static_cast<PulseWaveIn*>(self)->Drain(LastFragment::Keep);
}

void PulseWaveIn::OnState(pa_stream* stream, void* self) {
    auto& device = *static_cast<PulseWaveIn*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        device.failed_ = true;
        device.active_ = false;
    }
    device.connection_->Signal();
}

} // namespace win
