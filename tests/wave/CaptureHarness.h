// What the wave-in tests share: a callback window that records what the device posts, buffers owned by the
// test, and the capture format.
#pragma once

#include "HostWindow.h"
#include "win/WaveIn.h"
#include "win/Window.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace wavetests {

constexpr win::DWORD Rate = 44100;
constexpr double ToneHz = 1000.0;
// Long enough for a loaded machine; the waits end as soon as their condition holds.
constexpr int TimeoutMs = 5000;

win::WAVEFORMATEX Pcm16(win::DWORD sampleRate, win::WORD channels);

struct Delivery {
    win::UINT message;
    win::HWAVEIN device;
    win::WAVEHDR* header;
    win::DWORD bytesRecorded; // at dispatch
    win::DWORD flags;         // at dispatch
    std::chrono::steady_clock::time_point dispatchedAt;
};

// A hidden window of the calling thread that records every MM_WIM_* message dispatched to it. Like the
// engine, it can queue each returned buffer again (unprepare, prepare, add) and keep the captured bytes.
class WimRecorder {
public:
    WimRecorder();
    WimRecorder(const WimRecorder&) = delete;
    WimRecorder& operator=(const WimRecorder&) = delete;

    win::HWND Window() const { return window_.Handle(); }
    win::DWORD_PTR Callback() const { return reinterpret_cast<win::DWORD_PTR>(window_.Handle()); }
    void SetRecycle(bool recycle) { recycle_ = recycle; }

    const std::vector<Delivery>& Messages() const { return messages_; }
    std::vector<Delivery> Data() const; // the MM_WIM_DATA ones
    std::size_t DataCount() const;
    // Every recorded byte, in the order the buffers came back.
    const std::vector<char>& Captured() const { return captured_; }
    // Pumps until count buffers have come back since the recorder was made, or timeoutMs passed.
    bool PumpUntilData(std::size_t count, int timeoutMs);

private:
    bool Record(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    bool recycle_ = false;
    std::vector<Delivery> messages_;
    std::vector<char> captured_;
    testsupport::HostWindow window_; // last: no message reaches a recorder half made or half gone
};

// count buffers of frameCount frames each, in the format's block size.
class CaptureBuffers {
public:
    CaptureBuffers(std::size_t count, win::DWORD frameCount, const win::WAVEFORMATEX& format);
    explicit CaptureBuffers(const std::vector<win::DWORD>& frameCounts, const win::WAVEFORMATEX& format);

    std::size_t Count() const { return headers_.size(); }
    win::WAVEHDR& operator[](std::size_t i) { return headers_[i]; }
    // The buffer's number, or Count() for a header that is not one of these.
    std::size_t IndexOf(const win::WAVEHDR* header) const;
    // Prepares and adds every buffer in order; the first failure is returned.
    win::MMRESULT PrepareAndAddAll(win::HWAVEIN device);

private:
    std::vector<std::vector<char>> data_;
    std::vector<win::WAVEHDR> headers_;
};

// A test owning one device of deviceId_, its buffers and the recorder. TearDown resets and closes a device
// left open, while the buffers still exist.
class CaptureTest : public ::testing::Test {
protected:
    void TearDown() override;

    win::MMRESULT Open(const win::WAVEFORMATEX& format);
    template <typename... Args> CaptureBuffers& MakeBuffers(Args&&... args) {
        buffers_ = std::make_unique<CaptureBuffers>(std::forward<Args>(args)...);
        return *buffers_;
    }
    // Opens the device, queues the buffers, queues each one again as it comes back, and starts.
    void StartRecycling(const win::WAVEFORMATEX& format, CaptureBuffers& buffers);
    // Stops recycling, returns every queued buffer and closes the device; the returned buffers are still
    // to be dispatched.
    void ResetAndClose();

    win::UINT deviceId_ = win::WAVE_MAPPER;
    WimRecorder recorder_;
    std::unique_ptr<CaptureBuffers> buffers_;
    win::HWAVEIN device_ = nullptr;
};

// One channel of interleaved 16-bit frames.
std::vector<std::int16_t> Channel(const std::vector<char>& frames, win::WORD channels, win::WORD channel);
// Amplitude (of full scale) of the sine at toneHz that fits the samples best.
double SineAmplitude(const std::vector<std::int16_t>& samples, double toneHz, double sampleRate);
// The largest distance of a sample from what the two before it predict for a pure sine at toneHz: a few
// units of rounding for a clean tone, hundreds or more at a gap or a jump.
double WorstSineStep(const std::vector<std::int16_t>& samples, double toneHz, double sampleRate);

} // namespace wavetests
