// WMA v2 encoding of 16-bit PCM into an ASF stream written to a writer sink. Used by one writer on the
// thread that writes.
#pragma once

#include "win/WmWriter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace win::wm {

struct EncoderState;

class AudioEncoder {
public:
    // format: the stream's WAVEFORMATEX (tag 0x0161) with its extra bytes. Writes the file header.
    static HRESULT Create(const std::vector<BYTE>& format, IWMWriterSink* sink,
                          std::unique_ptr<AudioEncoder>& out);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Interleaved 16-bit samples; a partial sample frame waits for the rest.
    HRESULT Write(const BYTE* pcm, DWORD byteCount);
    // Encodes what is left, zero-padded to a whole block, and completes the file.
    HRESULT Finish();

private:
    explicit AudioEncoder(std::unique_ptr<EncoderState> state);
    std::unique_ptr<EncoderState> State;
};

} // namespace win::wm
