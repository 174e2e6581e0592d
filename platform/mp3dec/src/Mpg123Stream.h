// CMpg123Stream: one MP3 file opened with libmpg123 for 16-bit PCM output: its format, its exact length
// from a scan of every frame (encoder delay and padding left out where the encoder recorded them), reads
// of decoded PCM, and seeks by time. Used by one thread at a time.
#pragma once

#include "FileReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct mpg123_handle_struct;

struct TStreamInfo {
    int SampleRate = 0;
    int Channels = 0;
    int BitRateKbps = 0; // constant rate, or the average of a variable one
    std::int64_t LengthMs = 0;
    std::int64_t FrameCount = 0; // PCM frames (one sample per channel) of the whole file
};

class CMpg123Stream {
public:
    // None when the file cannot be read or holds no MPEG audio.
    static std::unique_ptr<CMpg123Stream> Open(const char* fileName);

    struct HandleDeleter {
        void operator()(mpg123_handle_struct* handle) const;
    };
    using HandlePtr = std::unique_ptr<mpg123_handle_struct, HandleDeleter>;
    CMpg123Stream(std::unique_ptr<CFileReader> reader, HandlePtr handle);

    const TStreamInfo& Info() const { return StreamInfo; }
    int FrameBytes() const { return StreamInfo.Channels * 2; }

    enum class ReadStatus { More, End };
    // Decodes up to capacity bytes (a multiple of FrameBytes) into buffer; byteCount says how many came.
    // End: the file has no more audio, or what follows cannot be decoded.
    ReadStatus Read(unsigned char* buffer, std::size_t capacity, std::size_t& byteCount);
    // Goes to a time from the start; false when it lies at or past the end or the seek failed.
    bool Seek(std::int64_t positionMs);

private:
    bool Describe();

    std::unique_ptr<CFileReader> Reader; // read through Handle, so it outlives it
    HandlePtr Handle;
    TStreamInfo StreamInfo;
    bool ForeignFormat = false; // the frames being decoded are not of the stream's format
};
