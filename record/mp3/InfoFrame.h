// The Xing/Info frame that may open an MP3 stream (frame count, bytes, seek table and, in LAME's
// extension, the encoder delay, the padding and two checksums): finding it, and making it true for the
// frames that follow it after a continue or a failed write. Used by the MP3 writer on the GUI thread.
#pragma once

#include "mp3/Mp3Frames.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

enum class TInfoFrameKind {
    Lame,  // LAME writes its own, seek table included
    Short, // it fits without a seek table only, so LAME writes none
    None,  // not even that fits a frame
};
// Which Info frame a stream of frames with this header (padding bit clear) can open with.
TInfoFrameKind InfoFrameKind(const std::array<unsigned char, 4>& header);

// A silent frame with this header: what stands in the Info frame's place until the stream ends.
std::vector<unsigned char> InfoFramePlaceholder(const std::array<unsigned char, 4>& header);
// The short Info frame: frame count and bytes, no seek table, and LAME's extension under encoderName
// ("LAME3.100") for a constant rate of bitRateKbps; its counts are 0 until RewriteInfoFrame fills them in.
std::vector<unsigned char> ShortInfoFrame(const std::array<unsigned char, 4>& header,
                                          std::string_view encoderName, int bitRateKbps);
