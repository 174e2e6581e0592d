// A wave-out device on the sound server: one playback stream fed from the queued buffers by its write
// callback.
#pragma once

#include "PulseConnection.h"
#include "WaveOutDevice.h"

#include <array>
#include <cstddef>
#include <memory>
#include <pulse/stream.h>

namespace win {

// The stream lives from the open until the close, is fed on the main loop's thread and, when the caller
// writes into a stream that is waiting for data, on the caller's thread; the device's lock is the main
// loop's lock.
class PulseWaveOut final : public WaveOutDevice {
public:
    PulseWaveOut(std::shared_ptr<PulseConnection> connection, HWND window, const WAVEFORMATEX& format);
    // What the server still holds is played out: the stream goes once it has drained.
    ~PulseWaveOut() override;

    void lock() override { connection_->lock(); }
    void unlock() override { connection_->unlock(); }

    // Lock held. Connects to the default sink and waits until the stream is ready.
    MMRESULT Connect();

private:
    // Lock held.
    struct StreamDeleter {
        void operator()(pa_stream* stream) const;
    };

    MMRESULT AdmitWrite() override { return failed_ ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR; }
    void BufferQueued() override;
    void DropPlaying() override;

    // Writes up to byteCount queued bytes into the stream.
    void Feed(std::size_t byteCount);
    // The stream takes whole frames only: a frame split between two buffers waits in carry_.
    void WriteFrames(const char* data, std::size_t byteCount);
    static void OnWrite(pa_stream* stream, std::size_t byteCount, void* self);
    static void OnState(pa_stream* stream, void* self);
    static void OnDrained(pa_stream* stream, int success, void*);

    std::shared_ptr<PulseConnection> connection_;
    std::unique_ptr<pa_stream, StreamDeleter> stream_;
    // A failed stream takes nothing more; the buffers it held have come back.
    bool failed_ = false;
    std::array<char, 8 * 4> carry_{}; // one frame of the widest format
    std::size_t carryBytes_ = 0;
};

} // namespace win
