// Where the MPEG audio of an MP3 file lies: after a leading ID3v2 tag and before the tags that follow the
// audio (ID3v1, APE, Lyrics3, an appended ID3v2), and where its frames begin. Used by continue mode, which
// must join new frames to whole old ones and keep the tags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class COutputFile;

struct TAudioRegion {
    std::uint64_t Start = 0; // first byte of audio
    std::uint64_t End = 0;   // one past the last byte of audio; the trailing tags start here
};

TAudioRegion FindAudioRegion(const COutputFile& file);

// The start of the MPEG frame that holds position, found by walking the frames from region.Start; positions
// beyond the last whole frame give the end of that frame. position is clamped to the region.
std::uint64_t FrameStartAtOrBefore(const COutputFile& file, TAudioRegion region, std::uint64_t position);

struct TFrameSpan {
    std::uint64_t Offset = 0;
    std::size_t Length = 0;
    int BitRateKbps = 0;
};

// Every whole frame in [from, end), in order; bytes that start no frame are passed over.
std::vector<TFrameSpan> ListFrames(const COutputFile& file, std::uint64_t from, std::uint64_t end);

// The byte length of the MPEG audio frame whose 4-byte header this is, or 0 when it is not a frame header
// (free-format and reserved values count as not a header).
std::size_t MpegFrameLength(const unsigned char header[4]);
// The bit rate that the header names, 0 for free format or when it is no frame header.
int MpegFrameBitRateKbps(const unsigned char header[4]);

// The header of a layer III frame without padding or CRC, in stereo (not joint) or mono; all zeros when
// MPEG audio has no such rate or bit rate.
std::array<unsigned char, 4> Layer3Header(int sampleRate, int channels, int bitRateKbps);
