// A wave-in device on the sound server: one record stream, filling the queued buffers from its read callback.
#pragma once

#include "PulseConnection.h"
#include "WaveInDevice.h"

#include <memory>
#include <pulse/stream.h>
#include <string>

namespace win {

// The stream exists from waveInStart until the reset or the close; it is fed on the main loop's thread, and
// the device's lock is the main loop's lock.
class PulseWaveIn final : public WaveInDevice {
public:
    // An empty source name means the server's default source.
    PulseWaveIn(std::shared_ptr<PulseConnection> connection, std::string source, HWND window,
                const WAVEFORMATEX& format);
    ~PulseWaveIn() override;

    void lock() override { connection_->lock(); }
    void unlock() override { connection_->unlock(); }
    DWORD LostBytes() const override { return lostBytes_; }

private:
    // Lock held.
    struct StreamDeleter {
        void operator()(pa_stream* stream) const;
    };

    MMRESULT StartCapture() override;
    void StopCapture() override;
    void EndCapture() override;

    MMRESULT Connect();
    std::uint32_t FragmentBytes();
    enum class LastFragment { Keep, Release };
    // Takes everything the stream holds. With Keep, the last fragment stays peeked, its bytes taken,
    // until the next call: released while a newer one is queued, the server's memory segment that
    // carries them stays mapped instead of being mapped and unmapped for every fragment.
    void Drain(LastFragment last);
    static void OnRead(pa_stream* stream, std::size_t byteCount, void* self);
    static void OnState(pa_stream* stream, void* self);

    std::shared_ptr<PulseConnection> connection_;
    std::string source_;
    std::unique_ptr<pa_stream, StreamDeleter> stream_;
    DWORD lostBytes_ = 0;
    bool holding_ = false; // a fragment is peeked and taken, not yet dropped
    // Data goes into the buffers only while active; a failed stream delivers nothing more.
    bool active_ = false;
    bool failed_ = false;
};

} // namespace win
