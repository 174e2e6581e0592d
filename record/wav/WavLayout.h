// The arithmetic of WAV files as pure functions of a file's or a writer's state: the format record, the
// size fields, the continue offset, the reader's start offset and the 32-bit RIFF limit; and the texts of
// the mmio failures.
#pragma once

#include "win/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The content of a "fmt " chunk as read and written here.
struct TPcmFormat {
    win::WORD FormatTag;
    win::WORD Channels;
    win::DWORD SampleRate;
    win::DWORD AvgBytesPerSec;
    win::WORD BlockAlign;
    win::WORD BitsPerSample;
    win::WORD ExtraSize;
};

constexpr std::size_t FormatRecordBytes = 18;
using TFormatRecord = std::array<char, FormatRecordBytes>;

// The record that a new file gets for 16-bit PCM of the given channels and rate.
TPcmFormat RecordingFormat(std::int32_t channels, std::int32_t sampleRate, std::int32_t bitsPerSample);
TFormatRecord EncodeFormat(const TPcmFormat& format);
// The first bytes of a chunk (at most 18; missing bytes read as 0).
TPcmFormat DecodeFormat(const char* bytes, std::size_t byteCount);

// A format that the reader can play: a chunk of at least 16 bytes, tag 1, 1 to 8 channels, a rate from 1
// to 2^31 - 1, a block align not 0, and bits a multiple of 8 from 8 to 32.
bool IsReadablePcm(const TPcmFormat& format, std::uint32_t chunkBytes);

// Bytes of one sample frame.
std::uint32_t FrameBytes(const TPcmFormat& format);

// The RIFF size field of a form whose data chunk starts at dataOffset and holds dataBytes.
std::uint64_t RiffSize(std::int64_t dataOffset, std::uint64_t dataBytes);
// Offset just past the form: the data's end, rounded up to even.
std::uint64_t RiffEnd(std::int64_t dataOffset, std::uint64_t dataBytes);

// How many of requested more bytes fit, in whole frames, before the RIFF size or the data size would pass
// 32 bits.
std::uint64_t AcceptableBytes(std::int64_t dataOffset, std::uint64_t dataBytes, std::uint64_t requested,
                              std::uint32_t frameBytes);

// Where continuing starts in a data chunk of dataBytes: at the end for an old length <= 0 or a position at
// or past it, at 0 for a position <= 0, otherwise position / old length of the data; whole frames.
std::uint64_t ContinueOffset(std::int32_t positionMs, std::int32_t oldLengthMs, std::uint64_t dataBytes,
                             std::uint32_t frameBytes);

// Where the reader starts in the data for startMs, in whole frames.
std::uint64_t ReaderStartOffset(const TPcmFormat& format, std::int64_t startMs);

std::uint64_t DurationMs(const TPcmFormat& format, std::uint64_t dataBytes);
std::int32_t BitRateKbit(const TPcmFormat& format);

// The text for an mmioOpen failure, by the error code of the file-information record.
const char* OpenErrorText(win::UINT errorCode);

// The chunk steps of InitWriter, each with its own texts.
enum class ChunkStep { Riff, Format, LeaveFormat, Data };
// Null where a failure of that step returns FALSE without a message.
const char* ChunkErrorText(ChunkStep step, win::UINT errorCode);
