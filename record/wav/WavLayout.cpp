// WAV arithmetic and the mmio failure texts.
#include "wav/WavLayout.h"

#include "win/Mmio.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();
// The most channels a playback can open.
constexpr win::WORD MaxChannels = 8;

void PutLe(char* out, std::uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i) {
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::uint32_t GetLe(const char* in, int byteCount) {
    std::uint32_t value = 0;
    for (int i = 0; i < byteCount; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    }
    return value;
}

} // namespace

TPcmFormat RecordingFormat(std::int32_t channels, std::int32_t sampleRate, std::int32_t bitsPerSample) {
    TPcmFormat format{};
    format.FormatTag = 1;
    format.Channels = static_cast<win::WORD>(channels);
    format.SampleRate = static_cast<win::DWORD>(sampleRate);
    format.AvgBytesPerSec = static_cast<win::DWORD>(bitsPerSample) * format.Channels * format.SampleRate / 8;
    format.BlockAlign = static_cast<win::WORD>(format.Channels * 2);
    format.BitsPerSample = static_cast<win::WORD>(bitsPerSample);
    format.ExtraSize = 18;
    return format;
}

TFormatRecord EncodeFormat(const TPcmFormat& format) {
    TFormatRecord bytes{};
    PutLe(&bytes[0], format.FormatTag, 2);
    PutLe(&bytes[2], format.Channels, 2);
    PutLe(&bytes[4], format.SampleRate, 4);
    PutLe(&bytes[8], format.AvgBytesPerSec, 4);
    PutLe(&bytes[12], format.BlockAlign, 2);
    PutLe(&bytes[14], format.BitsPerSample, 2);
    PutLe(&bytes[16], format.ExtraSize, 2);
    return bytes;
}

TPcmFormat DecodeFormat(const char* bytes, std::size_t byteCount) {
    TFormatRecord record{};
    std::copy_n(bytes, std::min(byteCount, FormatRecordBytes), record.begin());
    TPcmFormat format{};
    format.FormatTag = static_cast<win::WORD>(GetLe(&record[0], 2));
    format.Channels = static_cast<win::WORD>(GetLe(&record[2], 2));
    format.SampleRate = GetLe(&record[4], 4);
    format.AvgBytesPerSec = GetLe(&record[8], 4);
    format.BlockAlign = static_cast<win::WORD>(GetLe(&record[12], 2));
    format.BitsPerSample = static_cast<win::WORD>(GetLe(&record[14], 2));
    format.ExtraSize = static_cast<win::WORD>(GetLe(&record[16], 2));
    return format;
}

bool IsReadablePcm(const TPcmFormat& format, std::uint32_t chunkBytes) {
    const win::WORD bits = format.BitsPerSample;
    // The host takes the rate as a signed 32-bit number.
    const bool rate = format.SampleRate != 0 && format.SampleRate <= std::numeric_limits<std::int32_t>::max();
    return chunkBytes >= 16 && format.FormatTag == 1 && format.Channels != 0 &&
           format.Channels <= MaxChannels && rate && format.BlockAlign != 0 && bits >= 8 && bits <= 32 &&
           bits % 8 == 0;
}

std::uint32_t FrameBytes(const TPcmFormat& format) {
    return static_cast<std::uint32_t>(format.Channels) * format.BitsPerSample / 8;
}

std::uint64_t RiffSize(std::int64_t dataOffset, std::uint64_t dataBytes) {
    return RiffEnd(dataOffset, dataBytes) - 8;
}

std::uint64_t RiffEnd(std::int64_t dataOffset, std::uint64_t dataBytes) {
    return static_cast<std::uint64_t>(dataOffset) + dataBytes + (dataBytes & 1);
}

std::uint64_t AcceptableBytes(std::int64_t dataOffset, std::uint64_t dataBytes, std::uint64_t requested,
                              std::uint32_t frameBytes) {
    const auto offset = static_cast<std::uint64_t>(dataOffset);
    // The RIFF size counts from offset 8. Even, so that a pad byte never carries the form past the limit.
    const std::uint64_t ceiling = Max32 + 8;
    const std::uint64_t limit = offset < ceiling ? std::min(Max32, ceiling - offset) & ~std::uint64_t{1} : 0;
    const std::uint64_t room = limit > dataBytes ? limit - dataBytes : 0;
    if (requested <= room) {
        return requested;
    }
    return frameBytes != 0 ? room - room % frameBytes : 0;
}

std::uint64_t ContinueOffset(std::int32_t positionMs, std::int32_t oldLengthMs, std::uint64_t dataBytes,
                             std::uint32_t frameBytes) {
    std::uint64_t offset = dataBytes;
    if (oldLengthMs > 0 && positionMs < oldLengthMs) {
        offset = positionMs <= 0 ? 0
                                 : static_cast<std::uint64_t>(static_cast<double>(positionMs) / oldLengthMs *
                                                              static_cast<double>(dataBytes));
    }
    offset = std::min(offset, dataBytes);
    return frameBytes != 0 ? offset - offset % frameBytes : offset;
}

std::uint64_t ReaderStartOffset(const TPcmFormat& format, std::int64_t startMs) {
    const std::uint64_t frameBytes = FrameBytes(format);
    const std::uint64_t bytesPerSecond = frameBytes * format.SampleRate;
    if (startMs <= 0 || frameBytes == 0) {
        return 0;
    }
    const auto seconds = static_cast<std::uint64_t>(startMs / 1000);
    const auto restMs = static_cast<std::uint64_t>(startMs % 1000);
    if (seconds > std::numeric_limits<std::uint64_t>::max() / 2 / bytesPerSecond) {
        return std::numeric_limits<std::uint64_t>::max() / 2; // far past any data chunk
    }
    const std::uint64_t offset = bytesPerSecond * seconds + bytesPerSecond * restMs / 1000;
    return offset - offset % frameBytes;
}

std::uint64_t DurationMs(const TPcmFormat& format, std::uint64_t dataBytes) {
    return dataBytes * 8000 / format.SampleRate / format.Channels / format.BitsPerSample;
}

std::int32_t BitRateKbit(const TPcmFormat& format) {
    const std::uint32_t bitsPerSecond =
        std::uint32_t{format.Channels} * format.BitsPerSample * format.SampleRate;
    return static_cast<std::int32_t>(bitsPerSecond >> 10);
}

const char* OpenErrorText(win::UINT errorCode) {
    switch (errorCode) {
    case win::MMIOERR_ACCESSDENIED:
        return "The file is protected and cannot be opened.";
    case win::MMIOERR_SHARINGVIOLATION:
        return "The file is being used by another application and is unavailable.";
    case win::MMIOERR_NETWORKERROR:
        return "The network is not responding to the request to open a remote file.";
    case win::MMIOERR_TOOMANYOPENFILES:
        return "The number of files simultaneously open is at a maximum level. The system has run out of "
               "available file handles.";
    case win::MMIOERR_INVALIDFILE:
        return "Invalid File Error";
    default:
        return "mmioOpen failed, Unknown Error";
    }
}

namespace {

// Texts of one chunk step by error: cannot seek, cannot write, chunk not found, any other.
struct TChunkTexts {
    const char* CannotSeek;
    const char* CannotWrite;
    const char* NotFound;
    const char* Other;
};

constexpr TChunkTexts RiffTexts{"Unable to determine offset of the data portion of the chunk. WAVE",
                                "Unable to write the chunk header. WAVE", "RIFF not found. WAVE",
                                "mmioCreateChunk failed. WAVE"};
constexpr TChunkTexts FormatTexts{"Unable to determine offset of the data portion of the chunk. fmt",
                                  "Unable to write the chunk header. fmt", "Chunk not found. fmt",
                                  "mmioCreateChunk failed. fmt"};
constexpr TChunkTexts LeaveFormatTexts{
    "There was an error while seeking to the end of the chunk. Write WaveFormat",
    "The contents of the buffer could not be written to disk. Write WaveFormat", nullptr, nullptr};
constexpr TChunkTexts DataTexts{"Unable to determine offset of the data portion of the chunk. data",
                                "Unable to write the chunk header. data", "Chunk not found. data",
                                "mmioCreateChunk failed. data"};

} // namespace

const char* ChunkErrorText(ChunkStep step, win::UINT errorCode) {
    const TChunkTexts& texts = step == ChunkStep::Riff     ? RiffTexts
                               : step == ChunkStep::Format ? FormatTexts
                               : step == ChunkStep::Data   ? DataTexts
                                                           : LeaveFormatTexts;
    switch (errorCode) {
    case win::MMIOERR_CANNOTSEEK:
        return texts.CannotSeek;
    case win::MMIOERR_CANNOTWRITE:
        return texts.CannotWrite;
    case win::MMIOERR_CHUNKNOTFOUND:
        return texts.NotFound;
    default:
        return texts.Other;
    }
}
