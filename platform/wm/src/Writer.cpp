// The writer: profile check, the encoder's life from BeginWriting to EndWriting, and sample hand-over.
#include "Writer.h"

#include "Profile.h"
#include "SampleBuffer.h"

namespace win::wm {

// Takes PCM through a fixed order of calls and leaves the encoding to an AudioEncoder. SetProfile
// and AddSink come first, in either order; BeginWriting needs both, WriteSample feeds the encoder,
// and EndWriting finishes and drops it. A set Encoder means that writing is under way, and calls
// out of turn get WMERR_INVALID_REQUEST. Profiles and samples must be this runtime's own classes.
HRESULT Writer::SetProfile(IWMProfile* profile) {
    const auto* ours = dynamic_cast<Profile*>(profile);
    if (ours == nullptr) {
        return E_INVALIDARG;
    }
    if (Encoder) {
        return WMERR_INVALID_REQUEST;
    }
    const auto& streams = ours->Streams();
    if (streams.size() != 1 || !(streams[0].mediaType.majorType == WMMEDIATYPE_Audio) ||
        !(streams[0].mediaType.formatType == WMFORMAT_WaveFormatEx)) {
        return E_INVALIDARG; // one audio stream is all this writer encodes
    }
    Format = streams[0].mediaType.format;
    return S_OK;
}

HRESULT Writer::AddSink(IWMWriterSink* sink) {
    if (sink == nullptr) {
        return E_POINTER;
    }
    if (Sink || Encoder) {
        return WMERR_INVALID_REQUEST; // one sink
    }
    // This reference is the writer's own; the caller still has to release its own.
    sink->AddRef();
    Sink.reset(sink);
    return S_OK;
}

HRESULT Writer::BeginWriting() {
    if (Encoder || Format.empty() || !Sink) {
        return WMERR_INVALID_REQUEST;
    }
    return AudioEncoder::Create(Format, Sink.get(), Encoder);
}

HRESULT Writer::EndWriting() {
    if (!Encoder) {
        return WMERR_INVALID_REQUEST;
    }
    const HRESULT finished = Encoder->Finish();
    // Dropped even when Finish fails, so the writer leaves the writing state either way and a
    // second EndWriting is refused.
    Encoder.reset();
    return finished;
}

HRESULT Writer::AllocateSample(DWORD size, INSSBuffer** sample) {
    return HandOut<INSSBuffer>(new SampleBuffer(size), sample);
}

HRESULT Writer::WriteSample(DWORD inputNumber, QWORD, DWORD, INSSBuffer* sample) {
    const auto* buffer = dynamic_cast<SampleBuffer*>(sample);
    // A null sample fails the cast too. Arguments are checked before the state, so a bad sample
    // gives E_INVALIDARG even when nothing is being written.
    if (inputNumber != 0 || buffer == nullptr) {
        return E_INVALIDARG;
    }
    if (!Encoder) {
        return WMERR_INVALID_REQUEST;
    }
    // Passes the used length, not the capacity: a 4096-byte sample shortened to 1000 adds 1000
    // bytes.
    return Encoder->Write(buffer->Data(), buffer->Used());
}

} // namespace win::wm
