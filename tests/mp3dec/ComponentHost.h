// A stand-in for the engine around the decoder component: its output callbacks record what the component
// hands over and answer CanWrite as the test says; its window counts the end-of-file messages. One at a
// time; the test's thread owns the window and pumps it.
#pragma once

#include "mp3dec/DecoderDescriptor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

extern "C" TDecoderDescriptor* mp3dec();

namespace mp3dectest {

struct TOpenCall {
    int SampleRate = 0;
    int Channels = 0;
    int Bits = 0;
};

struct TInfoCall {
    int BitRateKbps = 0;
    int Channels = 0;
};

class ComponentHost {
public:
    ComponentHost();
    ~ComponentHost();
    ComponentHost(const ComponentHost&) = delete;
    ComponentHost& operator=(const ComponentHost&) = delete;

    TDecoderDescriptor& Decoder() { return *Descriptor; }
    // Stops the component and marks every later callback as a fault.
    void Stop();

    void SetWritable(int byteCount) { Writable = byteCount; }
    void SetWriteDelayMs(int ms) { WriteDelayMs = ms; }

    std::vector<TOpenCall> Opens() const;
    std::vector<TInfoCall> Infos() const;
    std::vector<int> Flushes() const;
    std::vector<std::int16_t> Pcm() const;
    int LargestWrite() const { return LargestWriteBytes; }
    bool WritesWholeFrames() const { return WholeFrames; }
    int WriteCount() const { return Writes; }
    int CanWriteCount() const { return CanWrites; }
    int EofCount() const { return Eofs; }
    int CallsAfterStop() const { return LateCalls; }
    int InsideCallbacks() const { return Inside; }
    // Dispatches the test thread's messages until done() or timeoutMs passed; returns done().
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) const;

private:
    static ComponentHost* Current;
    static int OnOpen(int sampleRate, int channels, int bitsPerSample);
    static int OnWrite(const char* data, int byteCount);
    static int OnCanWrite();
    static void OnFlush(int timeMs);
    static void OnSetInfo(int bitRateKbps, int sampleRateKhz, int channels);
    static win::LRESULT OnMessage(win::HWND window, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);
    // Counts a callback for as long as it runs.
    class CallbackScope;

    TDecoderDescriptor* Descriptor;
    TOutputDescriptor Output{};
    win::HWND Window = nullptr;
    mutable std::mutex Mutex;
    std::vector<TOpenCall> OpenCalls;
    std::vector<TInfoCall> InfoCalls;
    std::vector<int> FlushCalls;
    std::vector<std::int16_t> Samples;
    int OpenChannels = 0;
    std::atomic<int> Writable{0};
    std::atomic<int> WriteDelayMs{0};
    std::atomic<int> LargestWriteBytes{0};
    std::atomic<bool> WholeFrames{true};
    std::atomic<int> Writes{0};
    std::atomic<int> CanWrites{0};
    std::atomic<int> Eofs{0};
    std::atomic<int> LateCalls{0};
    std::atomic<int> Inside{0};
    std::atomic<bool> Stopped{false};
};

} // namespace mp3dectest
