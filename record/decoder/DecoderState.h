// The process-wide state of MP3 decoding through the decoder component: one decode at a time. The GUI
// thread starts the component, attaches a probe or a sink and detaches it again, always while the
// component's thread is stopped; that thread runs the output callbacks. What both threads touch is atomic.
#pragma once

#include "core/Music.h"
#include "mp3dec/DecoderDescriptor.h"
#include "win/Sync.h"
#include "win/Types.h"

#include <atomic>
#include <cstdint>

// Posted by OutWrite to DecoderWindow when the sink refused a block.
constexpr win::UINT WM_DECODER_ABORT = win::WM_USER + 3;
constexpr win::DWORD DecoderWaitMs = 5000;

extern bool Mp3EngineStarted;             // the component is started, for the rest of the process
extern win::HWND DecoderWindow;           // the hidden window "mp3decmsgwnd"
extern TDecoderDescriptor* Decoder;       // the component's descriptor
extern win::UniqueHandle DecoderEvent;    // auto-reset; signalled by OutCanWrite and OutFlush
extern std::atomic<bool> DecoderHold;     // while set, OutCanWrite answers 0 and no sink is fed
extern std::atomic<CMusic*> DecoderSink;  // receives the PCM; not owned
extern std::atomic<CMusic*> ProbedMusic;  // the object a probe fills; not owned
extern std::atomic<std::int32_t> OutRate; // the format of the last OutOpen
extern std::atomic<std::int32_t> OutChannels;
extern std::atomic<std::int32_t> OutBits;
extern std::atomic<std::int32_t> OutTimeBase; // ms, set by OutFlush
extern std::atomic<std::int64_t> OutBytes;    // PCM bytes written since the last OutOpen

// Stops the component (its thread has then left every callback) and drops the end and abort messages
// that the stopped decode left queued, so that none of them reaches a later decode. GUI thread only.
void StopDecoder();
// Stops the component, then closes the attached sink once and detaches it: the conversion has ended.
void EndConversion();
