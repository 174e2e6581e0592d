// Finding and rewriting the Xing/Info frame of an MP3 stream.
#include "mp3/InfoFrame.h"

#include "mp3/OutputFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kHasFrames = 1;
constexpr std::uint32_t kHasBytes = 2;
constexpr std::uint32_t kHasToc = 4;
constexpr std::uint32_t kHasQuality = 8;
constexpr std::size_t kTocEntries = 100;
// LAME's extension after the Xing fields: encoder name, flags, gains, delay and padding, checksums.
constexpr std::size_t kExtensionBytes = 36;
constexpr std::size_t kDelayPaddingAt = 21;
constexpr std::size_t kMusicLengthAt = 28;
constexpr std::size_t kMusicCrcAt = 32;
constexpr std::size_t kTagCrcAt = 34;
constexpr std::size_t kTagNameBytes = 4;     // "Xing", "Info"
constexpr std::size_t kEncoderNameBytes = 9; // "LAME3.100"
constexpr std::size_t kFullXingBytes = 120;  // name, flags, frames, bytes, seek table, quality
constexpr std::size_t kShortXingBytes = 16;  // name, flags, frames, bytes
constexpr unsigned char kConstantRateMethod = 1;
constexpr std::size_t kMethodAt = 9;
constexpr std::size_t kBitRateAt = 20;
constexpr std::size_t kVbriOffset = 4 + 32; // VBRI sits after 32 bytes of side information in every mode

constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

// CRC-16 (polynomial 0x8005, reflected), as LAME's extension uses it, continuing from crc.
std::uint16_t Crc16(const unsigned char* bytes, std::size_t count, std::uint16_t crc = 0) {
    for (std::size_t i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc >> 8 ^ kCrcTable[(crc ^ bytes[i]) & 0xFF]);
    }
    return crc;
}

// Where a Xing or Info header begins: after the frame header and the side information.
std::size_t XingOffset(const unsigned char* header) {
    const bool mpeg1 = ((header[1] >> 3) & 3) == 3;
    const bool mono = (header[3] >> 6) == 3;
    return 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           bytes[3];
}

void PutBigEndian(unsigned char* bytes, std::uint64_t value, int byteCount) {
    for (int i = byteCount - 1; i >= 0; --i, value >>= 8) {
        bytes[i] = static_cast<unsigned char>(value);
    }
}

// LAME and the encoders that copy its extension name themselves in its first bytes ("LAME3.100", "Lavc").
bool HasEncoderName(const unsigned char* extension) {
    return std::all_of(extension, extension + 4, [](unsigned char c) { return c >= 0x20 && c < 0x7F; }) &&
           std::isalpha(extension[0]) != 0;
}

// Entry i: how far into the music the frame at i per cent of the frames ends, in 256ths. LAME weighs
// each frame by its bit rate rather than its bytes; so does this, so that its own frames come out alike.
void FillToc(unsigned char* toc, const std::vector<TFrameSpan>& frames) {
    std::vector<std::uint64_t> weightThrough(frames.size());
    std::uint64_t weight = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        weightThrough[i] = weight += static_cast<std::uint64_t>(frames[i].BitRateKbps);
    }
    toc[0] = 0;
    for (std::size_t i = 1; i < kTocEntries; ++i) {
        const std::size_t frame = i * frames.size() / kTocEntries;
        const std::uint64_t position =
            frame < frames.size() && weight > 0 ? weightThrough[frame] * 256 / weight : 0;
        toc[i] = static_cast<unsigned char>(std::min<std::uint64_t>(position, 255));
    }
}

std::uint16_t FileCrc16(const COutputFile& file, std::uint64_t from, std::uint64_t to) {
    std::vector<unsigned char> block(65536);
    std::uint16_t crc = 0;
    while (from < to) {
        const std::size_t count =
            file.ReadAt(from, block.data(), std::min<std::uint64_t>(block.size(), to - from));
        if (count == 0) {
            break;
        }
        crc = Crc16(block.data(), count, crc);
        from += count;
    }
    return crc;
}

// Delay, padding, music length and both checksums of LAME's extension at extension.
void RewriteExtension(const COutputFile& file, std::vector<unsigned char>& frame, std::size_t extension,
                      std::uint64_t musicStart, std::uint64_t musicEnd, std::uint64_t streamBytes,
                      TStreamEnds ends) {
    unsigned char* fields = frame.data() + extension;
    const int oldDelay = fields[kDelayPaddingAt] << 4 | fields[kDelayPaddingAt + 1] >> 4;
    const auto delay = static_cast<std::uint64_t>(std::clamp(ends.DelaySamples.value_or(oldDelay), 0, 4095));
    const auto padding = static_cast<std::uint64_t>(std::clamp(ends.PaddingSamples, 0, 4095));
    PutBigEndian(fields + kDelayPaddingAt, delay << 12 | padding, 3);
    PutBigEndian(fields + kMusicLengthAt, streamBytes, 4);
    PutBigEndian(fields + kMusicCrcAt, FileCrc16(file, musicStart, musicEnd), 2);
    PutBigEndian(fields + kTagCrcAt, Crc16(frame.data(), extension + kTagCrcAt), 2);
}

} // namespace

TInfoFrameKind InfoFrameKind(const std::array<unsigned char, 4>& header) {
    const std::size_t length = MpegFrameLength(header.data());
    const std::size_t xing = XingOffset(header.data());
    if (length >= xing + kFullXingBytes + kExtensionBytes) {
        return TInfoFrameKind::Lame;
    }
    return length >= xing + kShortXingBytes + kExtensionBytes ? TInfoFrameKind::Short : TInfoFrameKind::None;
}

std::vector<unsigned char> InfoFramePlaceholder(const std::array<unsigned char, 4>& header) {
    std::vector<unsigned char> frame(MpegFrameLength(header.data()));
    std::copy(header.begin(), header.end(), frame.begin());
    return frame;
}

std::vector<unsigned char> ShortInfoFrame(const std::array<unsigned char, 4>& header,
                                          std::string_view encoderName, int bitRateKbps) {
    std::vector<unsigned char> frame = InfoFramePlaceholder(header);
    const std::size_t xing = XingOffset(header.data());
    if (frame.size() < xing + kShortXingBytes + kExtensionBytes) {
        return {};
    }
    std::memcpy(&frame[xing], "Info", kTagNameBytes);
    PutBigEndian(&frame[xing + kTagNameBytes], kHasFrames | kHasBytes, 4);
    unsigned char* extension = &frame[xing + kShortXingBytes];
    std::memcpy(extension, encoderName.data(), std::min(encoderName.size(), kEncoderNameBytes));
    extension[kMethodAt] = kConstantRateMethod;
    extension[kBitRateAt] = static_cast<unsigned char>(std::clamp(bitRateKbps, 0, 255));
    return frame;
}

std::optional<TInfoFrame> FindInfoFrame(const COutputFile& file, TAudioRegion region) {
    std::array<unsigned char, kVbriOffset + 4> head{};
    if (file.ReadAt(region.Start, head.data(), head.size()) != head.size()) {
        return std::nullopt;
    }
    const std::size_t length = MpegFrameLength(head.data());
    if (length < head.size() || length > region.End - region.Start) {
        return std::nullopt;
    }
    const TFrameSpan frame{region.Start, length};
    const std::size_t xing = XingOffset(head.data());
    if (std::memcmp(&head[xing], "Xing", 4) == 0 || std::memcmp(&head[xing], "Info", 4) == 0) {
        return TInfoFrame{frame, xing, false};
    }
    if (std::memcmp(&head[kVbriOffset], "VBRI", 4) == 0) {
        return TInfoFrame{frame, kVbriOffset, true};
    }
    return std::nullopt;
}

void RewriteInfoFrame(COutputFile& file, const TInfoFrame& info, std::uint64_t audioEnd, TStreamEnds ends) {
    std::vector<unsigned char> frame(info.Frame.Length);
    if (file.ReadAt(info.Frame.Offset, frame.data(), frame.size()) != frame.size()) {
        return;
    }
    if (info.Vbri) {
        std::fill_n(frame.begin() + static_cast<std::ptrdiff_t>(info.TagOffset), 4, 0);
    } else {
        const std::uint64_t musicStart = info.Frame.Offset + info.Frame.Length;
        const std::vector<TFrameSpan> frames = ListFrames(file, musicStart, audioEnd);
        const std::uint64_t musicEnd =
            frames.empty() ? musicStart : frames.back().Offset + frames.back().Length;
        const std::uint64_t streamBytes = musicEnd - info.Frame.Offset;
        std::size_t at = info.TagOffset + 4;
        const std::uint32_t flags = at + 4 <= frame.size() ? BigEndian32(&frame[at]) : 0;
        at += 4;
        const auto fits = [&](std::size_t bytes) { return at + bytes <= frame.size(); };
        if ((flags & kHasFrames) != 0 && fits(4)) {
            PutBigEndian(&frame[at], frames.size(), 4);
            at += 4;
        }
        if ((flags & kHasBytes) != 0 && fits(4)) {
            PutBigEndian(&frame[at], streamBytes, 4);
            at += 4;
        }
        if ((flags & kHasToc) != 0 && fits(kTocEntries)) {
            FillToc(&frame[at], frames);
            at += kTocEntries;
        }
        at += (flags & kHasQuality) != 0 ? 4 : 0;
        if (fits(kExtensionBytes) && HasEncoderName(&frame[at])) {
            RewriteExtension(file, frame, at, musicStart, musicEnd, streamBytes, ends);
        }
    }
    file.Seek(info.Frame.Offset);
    file.Write(frame.data(), frame.size());
}
