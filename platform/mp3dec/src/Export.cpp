// The component's descriptor and its one export.
#include "DecoderSession.h"
#include "mp3dec/DecoderDescriptor.h"

#include <mpg123.h>

namespace {

// Adapts plain function pointers to one shared CDecoderSession. The host gets the descriptor's
// address from mp3dec() and calls through its entries; Init sets up libmpg123, and the other four
// forward to the session, which reads the host's callbacks from that same descriptor.
void InitDecoder();
int PlayFile(const char* fileName);
void StopDecoding();
int LengthMs();
void SetPositionMs(int positionMs);

// Written by the host before it calls Init; kept for the life of the process.
TDecoderDescriptor Descriptor{
    .MainWindow = nullptr,
    .Instance = nullptr,
    .Init = InitDecoder,
    .Play = PlayFile,
    .Stop = StopDecoding,
    .GetLength = LengthMs,
    .SetPosition = SetPositionMs,
    .HostNoOp1 = nullptr,
    .HostNoOp2 = nullptr,
    .HostNoOp3 = nullptr,
    .HostZero1 = nullptr,
    .HostNoOp4 = nullptr,
    .HostNoOp5 = nullptr,
    .HostZero2 = nullptr,
    .HostNoOp6 = nullptr,
    .HostNoOp7 = nullptr,
    .HostZero3 = nullptr,
    .HostZero4 = nullptr,
    .SetInfo = nullptr,
    .Output = nullptr,
};

// Built on the first forwarded call, not when the library loads. It keeps a reference to
// Descriptor, so what the host writes there later is still seen.
CDecoderSession& Session() {
    static CDecoderSession session(Descriptor);
    return session;
}

void InitDecoder() {
    mpg123_init();
}
int PlayFile(const char* fileName) {
    return Session().Play(fileName);
}
void StopDecoding() {
    Session().Stop();
}
int LengthMs() {
    return Session().GetLength();
}
void SetPositionMs(int positionMs) {
    Session().SetPosition(positionMs);
}

} // namespace

extern "C" __attribute__((visibility("default"))) TDecoderDescriptor* mp3dec() {
    return &Descriptor;
}
