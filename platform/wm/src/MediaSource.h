// A media file opened through FFmpeg: its streams as reader outputs, with audio decoded to 16-bit
// interleaved PCM and other streams passed on as stored. Used by the reader's delivery thread alone.
#pragma once

#include "MediaType.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace win::wm {

struct SourceState;

struct Sample {
    DWORD output = 0;
    QWORD time = 0;     // 100-ns units from the start of the file
    QWORD duration = 0; // 100-ns units
    std::vector<BYTE> bytes;
};

class MediaSource {
public:
    // abort, when it becomes true, ends a blocked open or read.
    static HRESULT Open(const std::string& path, const std::atomic<bool>& abort,
                        std::unique_ptr<MediaSource>& out);
    ~MediaSource();
    MediaSource(const MediaSource&) = delete;
    MediaSource& operator=(const MediaSource&) = delete;

    // One media type per output: PCM for audio outputs, the bare major type for the others.
    const std::vector<MediaType>& Outputs() const;

    // The next reads start at time (100-ns units); audio before it is dropped.
    HRESULT Seek(QWORD time);
    // S_OK with the next sample, S_FALSE at the end, a failure when the file cannot be read on.
    HRESULT Read(Sample& sample);

private:
    explicit MediaSource(std::unique_ptr<SourceState> state);
    std::unique_ptr<SourceState> State;
};

} // namespace win::wm
