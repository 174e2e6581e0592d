// Test helpers for the media runtime.
#include "WmTestSupport.h"

#include "win/WaveIn.h"
#include "win/WideText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

namespace wmtest {

using namespace win;

namespace {

// Builds WMA files, records what a reader reports, and makes and measures tones. Writing picks a
// codec format by its numbers, puts it into a profile and feeds the PCM through the writer into a
// file sink. The recording callback keeps its results under one mutex and hands out copies, while
// WaitFor sleeps until OnStatus signals a change. When a clock is driven, OnStatus and OnTime call
// back into the reader to move the time on, and they do so without holding the lock. The other
// helpers run shell commands and parse or convert their output.
ComPtr<IWMStreamConfig> FindFormat(IWMCodecInfo& codecs, int sampleRate, int channels, int kilobits) {
    DWORD count = 0;
    codecs.GetCodecFormatCount(WMMEDIATYPE_Audio, 0, &count);
    for (DWORD i = 0; i < count; ++i) {
        IWMStreamConfig* raw = nullptr;
        codecs.GetCodecFormat(WMMEDIATYPE_Audio, 0, i, &raw);
        ComPtr<IWMStreamConfig> config(raw);
        auto props = QueryInterfaceAs<IWMMediaProps>(config.get());
        DWORD size = 0;
        props->GetMediaType(nullptr, &size);
        // The 64-bit elements give the structure the alignment its pointers need. The count is
        // rounded up: 90 bytes take 12 elements, which is 96 bytes.
        std::vector<std::uint64_t> buffer(size / 8 + 1);
        auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
        props->GetMediaType(type, &size);
        WAVEFORMATEX wave{};
        // 18 bytes are the WAVEFORMATEX fields up to cbSize. The codec's extra bytes behind them
        // are not needed for the match.
        std::memcpy(&wave, type->pbFormat, 18);
        // The byte rate of a format need not be exactly the nominal bit rate. 4005 bytes per
        // second are 32040 bits, which still counts as 32 kilobits. The first match wins.
        if (int(wave.nSamplesPerSec) == sampleRate && wave.nChannels == channels &&
            std::abs(int(wave.nAvgBytesPerSec * 8) - kilobits * 1000) < 250) {
            return config;
        }
    }
    return nullptr;
}

} // namespace

bool WriteWma(const std::string& fileName, int sampleRate, int channels, int kilobits,
              const std::vector<std::int16_t>& pcm) {
    IWMProfileManager* rawManager = nullptr;
    IWMProfile* rawProfile = nullptr;
    IWMWriter* rawWriter = nullptr;
    IWMWriterFileSink* rawSink = nullptr;
    if (FAILED(WMCreateProfileManager(&rawManager)) || FAILED(WMCreateWriter(nullptr, &rawWriter)) ||
        FAILED(WMCreateWriterFileSink(&rawSink))) {
        return false;
    }
    ComPtr<IWMProfileManager> manager(rawManager);
    ComPtr<IWMWriter> writer(rawWriter);
    ComPtr<IWMWriterFileSink> sink(rawSink);
    manager->CreateEmptyProfile(WMT_VER_7_0, &rawProfile);
    ComPtr<IWMProfile> profile(rawProfile);
    auto codecs = QueryInterfaceAs<IWMCodecInfo>(manager.get());
    ComPtr<IWMStreamConfig> format = FindFormat(*codecs, sampleRate, channels, kilobits);
    // The chain stops at the first failure. The stream needs its number before it joins the
    // profile, and the profile must be complete before the writer gets it.
    if (!format || FAILED(format->SetStreamNumber(1)) || FAILED(profile->AddStream(format.get())) ||
        FAILED(writer->SetProfile(profile.get()))) {
        return false;
    }
    auto advanced = QueryInterfaceAs<IWMWriterAdvanced>(writer.get());
    // The sink has to be attached and open before BeginWriting, since the writer's output goes
    // there.
    if (FAILED(advanced->AddSink(sink.get())) || FAILED(sink->Open(Utf8ToUtf16(fileName).c_str())) ||
        FAILED(writer->BeginWriting())) {
        return false;
    }
    const std::size_t blockBytes = 4096;
    const auto* bytes = reinterpret_cast<const BYTE*>(pcm.data());
    const std::size_t total = pcm.size() * 2;
    // One second of mono at 22050 Hz is 44100 bytes: ten blocks of 4096 and a last one of 3140.
    // 4096 is a multiple of the mono and stereo frame sizes, so no frame is split between blocks.
    for (std::size_t at = 0; at < total; at += blockBytes) {
        const auto length = static_cast<DWORD>(std::min(blockBytes, total - at));
        INSSBuffer* rawSample = nullptr;
        writer->AllocateSample(length, &rawSample);
        ComPtr<INSSBuffer> sample(rawSample);
        BYTE* data = nullptr;
        DWORD capacity = 0;
        sample->GetBufferAndLength(&data, &capacity);
        std::memcpy(data, bytes + at, length);
        // Every block is passed with time 0, so the order of the calls is all that tells the
        // writer where a block belongs.
        if (FAILED(writer->WriteSample(0, 0, 0, sample.get()))) {
            return false;
        }
    }
    auto sink2 = QueryInterfaceAs<IWMWriterFileSink2>(sink.get());
    // EndWriting completes the file through the sink, so the sink is closed after it. True needs
    // both to succeed.
    return SUCCEEDED(writer->EndWriting()) && SUCCEEDED(sink2->Close());
}

// The two callback interfaces are separate bases with different addresses, so the cast must match
// the interface asked for. IUnknown gets the same pointer each time, as COM identity requires. No
// reference is counted, because the test owns the object.
HRESULT RecordingCallback::QueryInterface(REFIID iid, void** object) {
    if (iid == IWMReaderCallbackAdvanced::Iid) {
        *object = static_cast<IWMReaderCallbackAdvanced*>(this);
        return S_OK;
    }
    if (iid == IUnknown::Iid || iid == IWMReaderCallback::Iid || iid == IWMStatusCallback::Iid) {
        *object = static_cast<IWMReaderCallback*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT RecordingCallback::OnStatus(WMT_STATUS status, HRESULT result, WMT_ATTR_DATATYPE, BYTE*,
                                    void* context) {
    {
        std::lock_guard lock(mutex_);
        statuses_.push_back(status);
        results_[status] = result;
        ++reports_;
        context_ = context;
    }
    // Runs after the lock is released, because OnTime takes the same non-recursive mutex.
    if (status == WMT_STARTED && clockReader_ != nullptr) {
        OnTime(0, context);
    }
    changed_.notify_all();
    return S_OK;
}

HRESULT RecordingCallback::OnSample(DWORD output, QWORD time, QWORD duration, DWORD, INSSBuffer* sample,
                                    void* context) {
    BYTE* data = nullptr;
    DWORD length = 0;
    sample->GetBufferAndLength(&data, &length);
    std::lock_guard lock(mutex_);
    // The bytes are appended to a copy of our own, so the buffer is not needed after the call.
    // Nobody is notified, as WaitFor looks at statuses alone.
    pcm_[output].insert(pcm_[output].end(), data, data + length);
    deliveries_[output].push_back({time, duration, length, clock_});
    ++reports_;
    context_ = context;
    return S_OK;
}

HRESULT RecordingCallback::OnTime(QWORD, void*) {
    QWORD next = 0;
    {
        std::lock_guard lock(mutex_);
        ++onTime_;
        ++reports_;
        // Adds one second in units of 100 ns, whatever time the reader passed: 0 becomes 10000000,
        // then 20000000.
        clock_ = std::max(clock_, QWORD(0)) + 10'000'000;
        next = clock_;
    }
    if (clockReader_ != nullptr) {
        // Called without the lock, so that a report made during this call can still take it.
        clockReader_->DeliverTime(next);
    }
    return S_OK;
}

bool RecordingCallback::WaitFor(WMT_STATUS status, int count) {
    std::unique_lock lock(mutex_);
    // Statuses are kept for the life of the callback, so a report that came before the wait counts
    // too. On a timeout the result is false.
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return std::count(statuses_.begin(), statuses_.end(), status) >= count; });
}

HRESULT RecordingCallback::LastResult(WMT_STATUS status) {
    std::lock_guard lock(mutex_);
    // Looking up a missing status with operator[] would insert 0, which is S_OK, so the count is
    // checked first.
    return results_.count(status) ? results_[status] : E_UNEXPECTED;
}

std::vector<WMT_STATUS> RecordingCallback::Statuses() {
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::vector<std::uint8_t> RecordingCallback::Pcm(DWORD output) {
    std::lock_guard lock(mutex_);
    // The copy stays valid while further reports come in. An output without samples gives an empty
    // vector, which operator[] inserts, so even this read needs the lock.
    return pcm_[output];
}

std::vector<RecordingCallback::Delivery> RecordingCallback::Deliveries(DWORD output) {
    std::lock_guard lock(mutex_);
    return deliveries_[output];
}

std::size_t RecordingCallback::OnTimeCalls() {
    std::lock_guard lock(mutex_);
    return onTime_;
}

std::size_t RecordingCallback::Reports() {
    std::lock_guard lock(mutex_);
    return reports_;
}

void* RecordingCallback::LastContext() {
    std::lock_guard lock(mutex_);
    return context_;
}

std::string CommandOutput(const std::string& command) {
    // pclose waits for the command to end, so a file it writes is complete when the caller goes
    // on. If popen fails, the loop is skipped and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        out += buffer;
    }
    return out;
}

double NumberAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key + "=");
    // The first occurrence counts. For "duration=1.5" the offset skips the key's 8 characters and
    // the equals sign, and atof stops at the end of the number.
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size() + 1);
}

std::vector<std::int16_t> Tone(int frames, int channels, int sampleRate, double amplitude, double hz) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * i / sampleRate);
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(i) * channels + c] =
                static_cast<std::int16_t>(std::lround(value));
        }
    }
    return samples;
}

double ToneLevel(const std::vector<std::int16_t>& samples, int channels, int sampleRate, std::size_t from,
                 std::size_t count, double hz) {
    double re = 0;
    double im = 0;
    std::size_t used = 0;
    // Correlates the signal with a cosine and a sine of the wanted frequency. A sine of amplitude
    // 0.5 over n frames of whole periods sums to about 0.25 n, and the factor 2 / n below turns
    // this back into 0.5. Taking both parts makes the result independent of phase.
    for (std::size_t i = from; i < from + count && i * channels < samples.size(); ++i, ++used) {
        const double phase = 2 * std::numbers::pi * hz * double(i) / sampleRate;
        const double value = samples[i * channels] / 32768.0;
        re += value * std::cos(phase);
        im += value * std::sin(phase);
    }
    // Divides by the frames really read, so a window that runs past the end is not diluted. An
    // empty window gives 0.
    return used == 0 ? 0.0 : 2.0 * std::hypot(re, im) / double(used);
}

std::vector<std::int16_t> AsSamples(const std::vector<std::uint8_t>& bytes) {
    // An odd last byte is dropped by the division.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

} // namespace wmtest
