// What the wave-in tests share: a recording callback window, test-owned buffers, tone measurements.
#include "CaptureHarness.h"

#include "MessageBoxRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace wavetests {

// The derived fields follow from two bytes per sample: stereo at 44100 Hz has blocks of 4 bytes
// and 176400 bytes per second.
win::WAVEFORMATEX Pcm16(win::DWORD sampleRate, win::WORD channels) {
    const auto blockAlign = static_cast<win::WORD>(channels * 2);
    return {win::WAVE_FORMAT_PCM, channels, sampleRate, sampleRate * blockAlign, blockAlign, 16, 0};
}

WimRecorder::WimRecorder()
    : window_([this](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
          return Record(message, wParam, lParam);
      }) {}

// Records the MM_WIM_* messages; every message goes on to the default procedure as well.
bool WimRecorder::Record(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message != win::MM_WIM_OPEN && message != win::MM_WIM_DATA && message != win::MM_WIM_CLOSE) {
        return false;
    }
    const auto device = reinterpret_cast<win::HWAVEIN>(wParam);
    // The header is dereferenced only for MM_WIM_DATA; for the open and close messages the pointer
    // is merely stored.
    auto* header = reinterpret_cast<win::WAVEHDR*>(lParam);
    Delivery delivery{message, device, header, 0, 0, std::chrono::steady_clock::now()};
    if (message == win::MM_WIM_DATA) {
        // The count, the flags and the bytes are copied before the buffer is queued again, since
        // from then on the device may change the header and overwrite the data.
        delivery.bytesRecorded = header->dwBytesRecorded;
        delivery.flags = header->dwFlags;
        captured_.insert(captured_.end(), header->lpData, header->lpData + header->dwBytesRecorded);
        if (recycle_) {
            win::waveInUnprepareHeader(device, header, sizeof *header);
            win::waveInPrepareHeader(device, header, sizeof *header);
            win::waveInAddBuffer(device, header, sizeof *header);
        }
    }
    messages_.push_back(delivery);
    return false;
}

std::vector<Delivery> WimRecorder::Data() const {
    std::vector<Delivery> data;
    std::copy_if(messages_.begin(), messages_.end(), std::back_inserter(data),
                 [](const Delivery& delivery) { return delivery.message == win::MM_WIM_DATA; });
    return data;
}

std::size_t WimRecorder::DataCount() const {
    return static_cast<std::size_t>(
        std::count_if(messages_.begin(), messages_.end(),
                      [](const Delivery& delivery) { return delivery.message == win::MM_WIM_DATA; }));
}

// The count is a total, not a number of new buffers: to wait for three more, pass DataCount() + 3.
bool WimRecorder::PumpUntilData(std::size_t count, int timeoutMs) {
    return testsupport::PumpUntil([this, count] { return DataCount() >= count; }, timeoutMs);
}

CaptureBuffers::CaptureBuffers(std::size_t count, win::DWORD frameCount, const win::WAVEFORMATEX& format)
    : CaptureBuffers(std::vector<win::DWORD>(count, frameCount), format) {}

CaptureBuffers::CaptureBuffers(const std::vector<win::DWORD>& frameCounts, const win::WAVEFORMATEX& format) {
    for (const win::DWORD frames : frameCounts) {
        data_.emplace_back(static_cast<std::size_t>(frames) * format.nBlockAlign);
    }
    // The headers get their final number at once, because the device is later given their
    // addresses and growth of the vector would move them. The data pointers are likewise taken
    // only after data_ is complete.
    headers_.resize(frameCounts.size());
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        headers_[i] = win::WAVEHDR{};
        headers_[i].lpData = data_[i].data();
        headers_[i].dwBufferLength = static_cast<win::DWORD>(data_[i].size());
        headers_[i].dwUser = i;
    }
}

// Headers are compared by address, so a copy of one of these headers is not recognised.
std::size_t CaptureBuffers::IndexOf(const win::WAVEHDR* header) const {
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        if (&headers_[i] == header) {
            return i;
        }
    }
    return headers_.size();
}

// After a failure the buffers before the failing one stay queued, so the device must be reset
// before they are freed.
win::MMRESULT CaptureBuffers::PrepareAndAddAll(win::HWAVEIN device) {
    for (win::WAVEHDR& header : headers_) {
        if (const win::MMRESULT result = win::waveInPrepareHeader(device, &header, sizeof header);
            result != win::MMSYSERR_NOERROR) {
            return result;
        }
        if (const win::MMRESULT result = win::waveInAddBuffer(device, &header, sizeof header);
            result != win::MMSYSERR_NOERROR) {
            return result;
        }
    }
    return win::MMSYSERR_NOERROR;
}

// This also cleans up after an assertion that ended a test early. Recycling goes off first, or a
// buffer returned by the reset could be queued again when its message is dispatched. A device
// closed by ResetAndClose() is null here and is skipped.
void CaptureTest::TearDown() {
    if (device_ != nullptr) {
        recorder_.SetRecycle(false);
        win::waveInReset(device_);
        win::waveInClose(device_);
    }
}

win::MMRESULT CaptureTest::Open(const win::WAVEFORMATEX& format) {
    return win::waveInOpen(&device_, deviceId_, &format, recorder_.Callback(), 0, win::CALLBACK_WINDOW);
}

// The buffers are queued before the start so that the device has somewhere to put the first sound.
// A failed ASSERT leaves only this function; a caller that must not go on has to check for the
// failure itself.
void CaptureTest::StartRecycling(const win::WAVEFORMATEX& format, CaptureBuffers& buffers) {
    ASSERT_EQ(Open(format), win::MMSYSERR_NOERROR);
    ASSERT_EQ(buffers.PrepareAndAddAll(device_), win::MMSYSERR_NOERROR);
    recorder_.SetRecycle(true);
    ASSERT_EQ(win::waveInStart(device_), win::MMSYSERR_NOERROR);
}

void CaptureTest::ResetAndClose() {
    recorder_.SetRecycle(false);
    ASSERT_EQ(win::waveInReset(device_), win::MMSYSERR_NOERROR);
    ASSERT_EQ(win::waveInClose(device_), win::MMSYSERR_NOERROR);
    // The handle is cleared only after both calls have succeeded; if one fails, the assertion
    // returns earlier and TearDown() still tries to reset and close the device.
    device_ = nullptr;
}

std::vector<std::int16_t> Channel(const std::vector<char>& frames, win::WORD channels, win::WORD channel) {
    const std::size_t frameBytes = channels * sizeof(std::int16_t);
    // The division drops an incomplete last frame: 10 bytes of stereo give two samples.
    std::vector<std::int16_t> samples(frames.size() / frameBytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Copying the bytes avoids reading 16-bit values through a char pointer. In stereo, sample
        // 1 of channel 1 starts at byte 1 * 4 + 1 * 2 = 6.
        std::memcpy(&samples[i], frames.data() + i * frameBytes + channel * sizeof(std::int16_t),
                    sizeof(std::int16_t));
    }
    return samples;
}

// The samples are correlated with a sine and a cosine, so the phase does not matter. Over whole
// periods each sum comes to n / 2 times its part of the amplitude, which the factor 2 / n undoes;
// a peak of 16384 gives about 0.5. The samples must not be empty.
double SineAmplitude(const std::vector<std::int16_t>& samples, double toneHz, double sampleRate) {
    const double step = 2.0 * std::numbers::pi * toneHz / sampleRate;
    double sinPart = 0.0;
    double cosPart = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sinPart += samples[i] * std::sin(step * static_cast<double>(i));
        cosPart += samples[i] * std::cos(step * static_cast<double>(i));
    }
    const double n = static_cast<double>(samples.size());
    return std::hypot(2.0 * sinPart / n, 2.0 * cosPart / n) / 32767.0;
}

double WorstSineStep(const std::vector<std::int16_t>& samples, double toneHz, double sampleRate) {
    // For a pure sine of any amplitude and phase, each sample equals 2 cos(step) times the one
    // before it minus the one before that. At a quarter of the sample rate the factor is 0, so
    // after 100, 0 the next sample should be -100, and a 0 there counts as a distance of 100.
    // Fewer than three samples give 0.
    const double twoCos = 2.0 * std::cos(2.0 * std::numbers::pi * toneHz / sampleRate);
    double worst = 0.0;
    for (std::size_t i = 2; i < samples.size(); ++i) {
        worst = std::max(worst, std::abs(samples[i] - (twoCos * samples[i - 1] - samples[i - 2])));
    }
    return worst;
}

} // namespace wavetests
