// The decoder state and the two ways a decode is stopped.
#include "decoder/DecoderState.h"

#include "win/Window.h"

bool Mp3EngineStarted = false;
win::HWND DecoderWindow = nullptr;
TDecoderDescriptor* Decoder = nullptr;
win::UniqueHandle DecoderEvent;
std::atomic<bool> DecoderHold{false};
std::atomic<CMusic*> DecoderSink{nullptr};
std::atomic<CMusic*> ProbedMusic{nullptr};
std::atomic<std::int32_t> OutRate{0};
std::atomic<std::int32_t> OutChannels{0};
std::atomic<std::int32_t> OutBits{0};
std::atomic<std::int32_t> OutTimeBase{0};
std::atomic<std::int64_t> OutBytes{0};

void StopDecoder() {
    if (Decoder != nullptr) {
        Decoder->Stop();
    }
    win::MSG stale{};
    while (win::PeekMessageA(&stale, DecoderWindow, WM_DECODER_EOF, WM_DECODER_ABORT, win::PM_REMOVE)) {
    }
}

void EndConversion() {
    StopDecoder();
    if (CMusic* sink = DecoderSink.exchange(nullptr)) {
        sink->CloseWriter();
    }
}
