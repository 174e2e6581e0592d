// IWMWriter with IWMWriterAdvanced: PCM on input 0 encoded into the profile's one audio stream and handed
// to the sink. Used by one thread at a time (the engine's GUI thread).
#pragma once

#include "AudioEncoder.h"
#include "ComObject.h"
#include "win/WmWriter.h"

#include <memory>
#include <vector>

namespace win::wm {

// Samples are taken as one continuous stream: the file's time line counts the PCM written, and the times
// given to WriteSample are not needed for it.
class Writer final : public ComObject<IWMWriter, IWMWriterAdvanced> {
public:
    HRESULT SetProfile(IWMProfile* profile) override;
    HRESULT BeginWriting() override;
    HRESULT EndWriting() override;
    HRESULT AllocateSample(DWORD size, INSSBuffer** sample) override;
    HRESULT WriteSample(DWORD inputNumber, QWORD time, DWORD flags, INSSBuffer* sample) override;
    HRESULT AddSink(IWMWriterSink* sink) override;

private:
    std::vector<BYTE> Format; // the audio stream's WAVEFORMATEX with its extra bytes
    ComPtr<IWMWriterSink> Sink;
    std::unique_ptr<AudioEncoder> Encoder; // while writing
};

} // namespace win::wm
