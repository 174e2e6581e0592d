// LAME's stream interface as the MP3 writer uses it: a configuration record starts a stream, which encodes
// chunks of 16-bit samples into the caller's buffer, is flushed and closed. Each call returns
// BE_ERR_SUCCESSFUL or an error code. One stream belongs to one writer, on the GUI thread.
#pragma once

#include "win/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct lame_global_struct;

constexpr std::uint32_t BE_ERR_SUCCESSFUL = 0;
constexpr std::uint32_t BE_ERR_INVALID_FORMAT_PARAMETERS = 2;
constexpr std::uint32_t BE_ERR_NO_MORE_HANDLES = 3;
constexpr std::uint32_t BE_ERR_INVALID_HANDLE = 4;
constexpr std::uint32_t BE_ERR_BUFFER_TOO_SMALL = 5;

constexpr std::int32_t BE_MP3_MODE_STEREO = 0;
constexpr std::int32_t BE_MP3_MODE_MONO = 3;

// The settings of a stream. Streams are always constant bit rate, so the VBR settings are not here; neither
// are those that LAME derives itself (MPEG version, psychoacoustic model).
struct TLameConfig {
    std::uint32_t SampleRate = 0;   // Hz of the input
    std::uint32_t ReSampleRate = 0; // Hz of the output; 0 lets LAME choose
    std::int32_t Mode = BE_MP3_MODE_STEREO;
    std::uint32_t BitRate = 0; // kbit/s
    std::uint32_t Emphasis = 0;
    win::BOOL Private = win::FALSE;
    win::BOOL Crc = win::FALSE;
    win::BOOL Copyright = win::FALSE;
    win::BOOL Original = win::FALSE;
    win::BOOL NoReservoir = win::FALSE;
    win::BOOL StrictIso = win::FALSE;
    std::uint16_t Quality = 5; // 0 best .. 9 fastest
    // The stream opens with a placeholder for the Info frame (frame count, bytes, seek table, encoder delay
    // and padding) that beWriteVBRHeader gives once the stream is flushed.
    win::BOOL WriteVbrHeader = win::FALSE;
};

struct LameStreamCloser {
    void operator()(lame_global_struct* stream) const;
};
using HBE_STREAM = std::unique_ptr<lame_global_struct, LameStreamCloser>;

std::uint32_t beInitStream(const TLameConfig& config, HBE_STREAM* stream);
// sampleCount counts the samples of all channels together. output must hold at least
// kMaxEncodeFrames * 5 / 4 + 7200 bytes; a chunk holds at most kMaxEncodeFrames frames.
std::uint32_t beEncodeChunk(lame_global_struct* stream, std::size_t sampleCount, const std::int16_t* samples,
                            unsigned char* output, std::size_t outputSize, std::size_t* outputBytes);
// The rest of the stream, after the last chunk.
std::uint32_t beDeinitStream(lame_global_struct* stream, unsigned char* output, std::size_t outputSize,
                             std::size_t* outputBytes);
void beCloseStream(HBE_STREAM* stream);
// The finished Info frame, for the placeholder at the start of the stream: its size, 0 when the stream
// writes none (not asked for, or the frame cannot hold it at this bit rate), or the size needed when
// outputSize is too small. After beDeinitStream.
std::size_t beWriteVBRHeader(lame_global_struct* stream, unsigned char* output, std::size_t outputSize);
// Samples of silence that the encoder added after the last input sample; known after beDeinitStream.
int beEncoderPadding(lame_global_struct* stream);
// The sample rate of the MP3 stream, which LAME may choose below the input's for a low bit rate.
int beOutputRate(lame_global_struct* stream);
// The encoder's name and version as its Info frame gives them ("LAME3.100").
const char* beEncoderName();
// Samples of silence that the encoder puts before the first input sample.
int beEncoderDelay(lame_global_struct* stream);

constexpr std::size_t kMaxEncodeFrames = 32768;
constexpr std::size_t kMinEncodeOutputBytes = kMaxEncodeFrames * 5 / 4 + 7200;
