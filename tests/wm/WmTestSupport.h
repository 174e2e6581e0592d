// Helpers of the media runtime's tests: WMA files written through the writer, a reader callback that
// records what it is told, peer tools, and tone checks.
#pragma once

#include "win/WmReader.h"
#include "win/WmWriter.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace wmtest {

// Writes pcm (interleaved 16-bit) into a new WMA file at the codec format of that rate, channel count and
// bit rate; false when the runtime refused a step.
bool WriteWma(const std::string& fileName, int sampleRate, int channels, int kilobits,
              const std::vector<std::int16_t>& pcm);

// Records the reports of one reader. With a user clock it hands out one more second at each OnTime (and
// at the start), as the engine does.
class RecordingCallback final : public win::IWMReaderCallback, public win::IWMReaderCallbackAdvanced {
public:
    win::HRESULT QueryInterface(win::REFIID iid, void** object) override;
    win::ULONG AddRef() override { return 1; }
    win::ULONG Release() override { return 1; }
    win::HRESULT OnStatus(win::WMT_STATUS status, win::HRESULT result, win::WMT_ATTR_DATATYPE, win::BYTE*,
                          void* context) override;
    win::HRESULT OnSample(win::DWORD output, win::QWORD time, win::QWORD duration, win::DWORD,
                          win::INSSBuffer* sample, void* context) override;
    win::HRESULT OnStreamSample(win::WORD, win::QWORD, win::QWORD, win::DWORD, win::INSSBuffer*,
                                void*) override {
        return win::S_OK;
    }
    win::HRESULT OnTime(win::QWORD time, void* context) override;
    win::HRESULT OnStreamSelection(win::WORD, win::WORD*, win::WMT_STREAM_SELECTION*, void*) override {
        return win::S_OK;
    }
    win::HRESULT OnOutputPropsChanged(win::DWORD, win::WM_MEDIA_TYPE*, void*) override { return win::S_OK; }
    win::HRESULT AllocateForStream(win::WORD, win::DWORD, win::INSSBuffer**, void*) override {
        return win::E_NOTIMPL;
    }
    win::HRESULT AllocateForOutput(win::DWORD, win::DWORD, win::INSSBuffer**, void*) override {
        return win::E_NOTIMPL;
    }

    // The reader whose clock OnTime advances; null for none.
    void DriveClock(win::IWMReaderAdvanced* reader) { clockReader_ = reader; }
    // Waits (at most 20 s) until status has been reported count times; its last result.
    bool WaitFor(win::WMT_STATUS status, int count = 1);
    win::HRESULT LastResult(win::WMT_STATUS status);

    struct Delivery {
        win::QWORD time;
        win::QWORD duration;
        std::size_t bytes;
        win::QWORD clockAtDelivery; // the last DeliverTime when the sample came
    };
    std::vector<win::WMT_STATUS> Statuses();
    std::vector<std::uint8_t> Pcm(win::DWORD output);
    std::vector<Delivery> Deliveries(win::DWORD output);
    std::size_t OnTimeCalls();
    std::size_t Reports(); // statuses, samples and times, all together
    void* LastContext();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<win::WMT_STATUS> statuses_;
    std::map<win::WMT_STATUS, win::HRESULT> results_;
    std::map<win::DWORD, std::vector<std::uint8_t>> pcm_;
    std::map<win::DWORD, std::vector<Delivery>> deliveries_;
    std::size_t onTime_ = 0;
    std::size_t reports_ = 0;
    void* context_ = nullptr;
    win::IWMReaderAdvanced* clockReader_ = nullptr;
    win::QWORD clock_ = 0;
};

// The standard output of a shell command.
std::string CommandOutput(const std::string& command);
// The number after "key=" in ffprobe's output; -1 when it is not there.
double NumberAfter(const std::string& text, const std::string& key);

// Interleaved 16-bit samples of a 1 kHz sine at amplitude (of full scale), the same in every channel.
std::vector<std::int16_t> Tone(int frames, int channels, int sampleRate, double amplitude,
                               double hz = 1000.0);
// The amplitude (of full scale) of the hz component of channel 0 over frames [from, from + count).
double ToneLevel(const std::vector<std::int16_t>& samples, int channels, int sampleRate, std::size_t from,
                 std::size_t count, double hz = 1000.0);
std::vector<std::int16_t> AsSamples(const std::vector<std::uint8_t>& bytes);

} // namespace wmtest
