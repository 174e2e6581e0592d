// The Xing/Info frame that may open an MP3 stream (frame count, bytes, seek table and, in LAME's
// extension, the encoder delay, the padding and two checksums): finding it, and making it true for the
// frames that follow it after a continue or a failed write. Used by the MP3 writer on the GUI thread.
#pragma once

#include "mp3/Mp3Frames.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class COutputFile;

struct TInfoFrame {
    TFrameSpan Frame;          // the whole frame in the file
    std::size_t TagOffset = 0; // where "Xing", "Info" or "VBRI" begins in the frame
    bool Vbri = false;         // the other encoders' header, whose seek table is not rewritten
};

// The frame at region.Start when it carries a Xing, Info or VBRI header.
std::optional<TInfoFrame> FindInfoFrame(const COutputFile& file, TAudioRegion region);

struct TStreamEnds {
    std::optional<int> DelaySamples; // none: the stream's start is the old one and keeps its delay
    int PaddingSamples = 0;
};

// Makes the frame describe the frames that follow it up to audioEnd. A VBRI header loses its name instead,
// so that readers take the frame for a silent one and count the frames themselves. Throws CFileError.
void RewriteInfoFrame(COutputFile& file, const TInfoFrame& info, std::uint64_t audioEnd, TStreamEnds ends);

// CRC-16 (polynomial 0x8005, reflected, as LAME's extension uses it) of bytes, continuing from crc.
std::uint16_t Crc16(const unsigned char* bytes, std::size_t count, std::uint16_t crc = 0);
