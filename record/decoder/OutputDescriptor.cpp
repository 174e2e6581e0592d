// The output callbacks: the stream's format for a probe, the PCM for the sink, and the signals that the
// GUI thread waits for.
#include "decoder/OutputDescriptor.h"

#include "decoder/DecoderState.h"
#include "win/Window.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace {

// What OutCanWrite offers while the decode is not held.
constexpr int WritableBytes = 32768;

} // namespace

// Slots without work get functions that do nothing, so that a call through one simply returns.
TOutputDescriptor OutputDescriptor{
    .Version = 16,
    .Description = "Hello",
    .Id = 33,
    .Reserved = {nullptr, nullptr},
    .Unused1 = {DecoderNoOp, DecoderNoOp, DecoderNoOp, DecoderNoOp},
    .Open = OutOpen,
    .Unused2 = DecoderNoOp,
    .Write = OutWrite,
    .CanWrite = OutCanWrite,
    .Unused3 = {DecoderReturnZero, DecoderReturnZero},
    .Unused4 = {DecoderNoOp, DecoderNoOp},
    .Flush = OutFlush,
    .GetTime = {OutGetTime, OutGetTime},
};

int OutOpen(int sampleRate, int channels, int bitsPerSample) {
    OutRate = sampleRate;
    OutChannels = channels;
    OutBits = bitsPerSample;
    OutBytes = 0;
    OutTimeBase = 0;
    // DecoderSetInfo is given no sample width, so a probe gets it here.
    if (CMusic* music = ProbedMusic.load()) {
        music->MusicAttributes.BitsPerSample = bitsPerSample;
    }
    return 0;
}

int OutWrite(const char* data, int byteCount) {
    if (data == nullptr || byteCount <= 0) {
        return 0;
    }
    // A held decode feeds nobody: a probe's stray PCM never reaches a sink, nor PCM after a refusal.
    CMusic* sink = DecoderSink.load();
    if (sink != nullptr && !DecoderHold && ProbedMusic.load() == nullptr &&
        !sink->WriteSamples(data, static_cast<std::uint64_t>(byteCount))) {
        // Set before the message is posted: later PCM then skips the sink, so a refusal is not
        // posted again while the hold lasts. Posting does not make the component's thread wait for
        // the GUI thread.
        DecoderHold = true;
        win::PostMessageA(DecoderWindow, WM_DECODER_ABORT, 0, 0);
    }
    // Counted even when no sink took the PCM, so OutGetTime moves on regardless.
    OutBytes += byteCount;
    std::this_thread::yield();
    return 0;
}

int OutCanWrite() {
    // Signalled on every poll, held or not, so a waiting thread learns that the component has come
    // to ask for room.
    win::SetEvent(DecoderEvent.get());
    return DecoderHold ? 0 : WritableBytes;
}

void OutFlush(int timeMs) {
    OutTimeBase = timeMs;
    win::SetEvent(DecoderEvent.get());
}

int OutGetTime() {
    const std::int64_t samplesPerSecond = std::int64_t{OutChannels} * OutRate;
    if (samplesPerSecond <= 0) {
        return OutTimeBase;
    }
    const std::int64_t bytes = OutBytes;
    // Taking whole seconds first keeps the product small. This counts one byte per sample, halved
    // below for 16 bits: 100000 bytes of 44100 Hz stereo give 1000 + 133 = 1133, then 566 ms.
    std::int64_t ms = bytes / samplesPerSecond * 1000 + bytes % samplesPerSecond * 1000 / samplesPerSecond;
    if (OutBits == 16) {
        ms /= 2;
    }
    const std::int64_t time = ms + OutTimeBase;
    return static_cast<int>(
        std::clamp<std::int64_t>(time, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Has an effect only during a probe. The rate comes from OutRate, so OutOpen must have run before
// it.
void DecoderSetInfo(int bitRateKbps, int, int channels) {
    if (bitRateKbps <= 0) {
        return;
    }
    if (CMusic* music = ProbedMusic.load()) {
        music->MusicAttributes.Channels = channels;
        music->MusicAttributes.SampleRate = OutRate;
        music->MusicAttributes.BitRate = bitRateKbps;
    }
}

void DecoderNoOp() {}

int DecoderReturnZero() {
    return 0;
}
