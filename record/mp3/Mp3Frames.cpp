// MPEG audio frame headers and the tags around the audio of an MP3 file.
#include "mp3/Mp3Frames.h"

#include "mp3/OutputFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Reads the file through one cached block, since the frame walk reads four bytes at a time.
class CBlockReader {
public:
    explicit CBlockReader(const COutputFile& file) : Source(file), Block(kBlockSize) {}

    // False when fewer than count bytes exist at offset.
    bool Read(std::uint64_t offset, unsigned char* out, std::size_t count) {
        // A request outside the cached range reloads the block from offset itself, so a forward
        // walk gets 64 KiB of hits per read. Near the end of the file BlockBytes comes back short,
        // and the second test turns that into false. The cache does not notice writes, so a reader
        // must not be kept across one.
        if (offset < BlockOffset || offset + count > BlockOffset + BlockBytes) {
            BlockOffset = offset;
            BlockBytes = Source.ReadAt(offset, Block.data(), Block.size());
        }
        if (offset + count > BlockOffset + BlockBytes) {
            return false;
        }
        std::memcpy(out, Block.data() + (offset - BlockOffset), count);
        return true;
    }

    const COutputFile& File() const { return Source; }

    // text may have at most 16 characters, the size of the local buffer.
    bool Holds(std::uint64_t offset, std::string_view text) {
        std::array<unsigned char, 16> bytes{};
        return Read(offset, bytes.data(), text.size()) &&
               std::memcmp(bytes.data(), text.data(), text.size()) == 0;
    }

private:
    static constexpr std::size_t kBlockSize = 65536;
    const COutputFile& Source;
    std::vector<unsigned char> Block;
    std::uint64_t BlockOffset = 0;
    std::size_t BlockBytes = 0;
};

// Seven bits count in each byte: 00 00 02 01 gives 2 * 128 + 1 = 257.
std::uint32_t SyncSafe(const unsigned char* bytes) {
    return (bytes[0] & 0x7Fu) << 21 | (bytes[1] & 0x7Fu) << 14 | (bytes[2] & 0x7Fu) << 7 | (bytes[3] & 0x7Fu);
}

// The cast matters for a top byte of 0x80 or more, which would not fit a signed int after the
// shift.
std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Size of an ID3v2 tag whose 10-byte header ("ID3") or footer ("3DI") is at offset, header and footer
// included; 0 when there is none.
std::uint64_t Id3v2TagSize(CBlockReader& reader, std::uint64_t offset, std::string_view magic) {
    std::array<unsigned char, 10> header{};
    if (!reader.Read(offset, header.data(), header.size()) ||
        std::memcmp(header.data(), magic.data(), magic.size()) != 0 || header[3] == 0xFF ||
        header[4] == 0xFF) {
        return 0;
    }
    // Size bytes keep their top bit clear, so a set one means that the magic matched by chance.
    if ((header[6] | header[7] | header[8] | header[9]) & 0x80) {
        return 0;
    }
    const bool hasFooter = (header[5] & 0x10) != 0;
    // The stored size leaves out header and footer: 257 gives 267, or 277 with a footer. A match
    // on "3DI" is itself a footer, so its ten bytes count whatever the flag says.
    return 10 + std::uint64_t{SyncSafe(&header[6])} + (hasFooter || magic == "3DI" ? 10 : 0);
}

// Bytes of the tag that ends at end, or 0 when none of the known trailing tags ends there.
std::uint64_t TrailingTagSize(CBlockReader& reader, std::uint64_t start, std::uint64_t end) {
    // Each test of room comes before the subtraction from end, so no read starts before the audio.
    // The size returned comes from the tag and may exceed room; FindAudioRegion checks that.
    const std::uint64_t room = end - start;
    if (room >= 128 && reader.Holds(end - 128, "TAG")) {
        return 128;
    }
    std::array<unsigned char, 32> footer{};
    if (room >= 32 && reader.Read(end - 32, footer.data(), footer.size()) &&
        std::memcmp(footer.data(), "APETAGEX", 8) == 0) {
        const bool hasHeader = (footer[23] & 0x80) != 0;
        // The size field covers the items and this footer but not the optional header: 288 with a
        // header gives 320.
        return std::uint64_t{LittleEndian32(&footer[12])} + (hasHeader ? 32 : 0);
    }
    if (room >= 15 && reader.Holds(end - 9, "LYRICS200")) {
        std::array<unsigned char, 6> digits{};
        reader.Read(end - 15, digits.data(), digits.size());
        std::uint64_t size = 0;
        for (const unsigned char digit : digits) {
            if (digit < '0' || digit > '9') {
                return 0;
            }
            size = size * 10 + (digit - '0');
        }
        // The six digits count neither themselves nor the nine-byte marker, so "000120" means 135
        // bytes.
        return size + 15;
    }
    if (room >= 20 && reader.Holds(end - 9, "LYRICSEND")) {
        // Lyrics3 v1 has no size: its begin marker lies at most 5100 bytes before the end marker.
        const std::uint64_t windowStart = end - std::min<std::uint64_t>(room, 5100 + 20);
        std::string window(end - 9 - windowStart, '\0');
        window.resize(reader.File().ReadAt(windowStart, window.data(), window.size()));
        // The search runs backwards, so the begin marker nearest to the end marker wins.
        const std::size_t begin = window.rfind("LYRICSBEGIN");
        return begin == std::string::npos ? 0 : end - (windowStart + begin);
    }
    if (room >= 20 && reader.Holds(end - 10, "3DI")) {
        return Id3v2TagSize(reader, end - 10, "3DI");
    }
    return 0;
}

// The column is the upper four bits of the header's third byte. Columns 0 (free format) and 15
// (not allowed) hold 0, which callers take as no usable frame.
constexpr std::array<std::array<std::uint16_t, 16>, 5> kBitRatesKbps{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // MPEG-2/2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // MPEG-2/2.5 layers II, III
}};

// In the order of the header's two-bit rate field, not sorted. Index 3 is reserved and must be
// rejected before a lookup.
constexpr std::array<std::size_t, 3> kMpeg1Rates{44100, 48000, 32000};

} // namespace

std::array<unsigned char, 4> Layer3Header(int sampleRate, int channels, int bitRateKbps) {
    // Version bits 3 (MPEG-1), 2 (MPEG-2) and 0 (MPEG-2.5) halve the rates in turn.
    for (const int version : {3, 2, 0}) {
        const int shift = version == 3 ? 0 : version == 2 ? 1 : 2;
        const auto rate = std::find_if(kMpeg1Rates.begin(), kMpeg1Rates.end(), [&](std::size_t mpeg1Rate) {
            return static_cast<int>(mpeg1Rate >> shift) == sampleRate;
        });
        const auto& bitRates = kBitRatesKbps[version == 3 ? 2 : 4];
        // The range leaves out the zeros at both ends, so a bit rate of 0 is never found and end()
        // - 1 means no match.
        const auto bitRate = std::find(bitRates.begin() + 1, bitRates.end() - 1, bitRateKbps);
        if (rate != kMpeg1Rates.end() && bitRate != bitRates.end() - 1) {
            // 44100 Hz, stereo, 128 kbit/s gives FF FB 90 00: version 3, layer bits 01 for layer
            // III, the low bit set for no CRC, bit rate index 9, rate index 0.
            return {0xFF, static_cast<unsigned char>(0xE0 | version << 3 | 1 << 1 | 1),
                    static_cast<unsigned char>((bitRate - bitRates.begin()) << 4 |
                                               (rate - kMpeg1Rates.begin()) << 2),
                    static_cast<unsigned char>(channels == 1 ? 0xC0 : 0x00)};
        }
    }
    // A sample rate belongs to one version, so a bit rate missing from that version's row ends
    // here: 22050 Hz at 320 kbit/s, for instance.
    return {};
}

int MpegFrameBitRateKbps(const unsigned char header[4]) {
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (header[1] >> 3) & 3;     // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int layer = 4 - ((header[1] >> 1) & 3); // 1, 2, 3; 4 is reserved
    const int sampleRateIndex = (header[2] >> 2) & 3;
    if (version == 1 || layer == 4 || sampleRateIndex == 3) {
        return 0;
    }
    const int table = version == 3 ? layer - 1 : (layer == 1 ? 3 : 4);
    return kBitRatesKbps[table][header[2] >> 4];
}

std::size_t MpegFrameLength(const unsigned char header[4]) {
    const std::size_t bitRate = MpegFrameBitRateKbps(header) * std::size_t{1000};
    // This also keeps the rate lookup below in range, since a reserved rate index has given 0.
    if (bitRate == 0) {
        return 0;
    }
    const int version = (header[1] >> 3) & 3;
    const int layer = 4 - ((header[1] >> 1) & 3);
    const bool mpeg1 = version == 3;
    const std::size_t sampleRate = kMpeg1Rates[(header[2] >> 2) & 3] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const std::size_t padding = (header[2] >> 1) & 1;
    if (layer == 1) {
        return (12 * bitRate / sampleRate + padding) * 4;
    }
    // A frame holds 1152 samples, or 576 in layer III of the lower versions; an eighth of that
    // turns bits per second into bytes. At 128 kbit/s and 44100 Hz, 144 * 128000 / 44100 gives
    // 417, or 418 with padding.
    const std::size_t samplesPerFrameOver8 = (layer == 3 && !mpeg1) ? 72 : 144;
    return samplesPerFrameOver8 * bitRate / sampleRate + padding;
}

namespace {

// The first frame that starts at or after at and before limit; a length of 0 when there is none.
TFrameSpan NextFrame(CBlockReader& reader, std::uint64_t at, std::uint64_t limit) {
    // The four header bytes alone decide. The frame found may run past limit or the end of the
    // file, so callers compare its end with their own bound.
    for (; at < limit; ++at) {
        std::array<unsigned char, 4> header{};
        if (reader.Read(at, header.data(), header.size())) {
            if (const std::size_t length = MpegFrameLength(header.data())) {
                return {at, length, MpegFrameBitRateKbps(header.data())};
            }
        }
    }
    return {limit, 0};
}

} // namespace

TAudioRegion FindAudioRegion(const COutputFile& file) {
    CBlockReader reader(file);
    TAudioRegion region{0, file.Length()};
    // Some files carry more than one leading tag.
    while (const std::uint64_t size = Id3v2TagSize(reader, region.Start, "ID3")) {
        // A tag that claims more than the file holds leaves an empty region instead of a start
        // past its end. The next header read then fails and ends the loop.
        region.Start = std::min(region.Start + size, region.End);
    }
    // Tags are peeled off from the end inwards, in whatever order they lie. With 10000 bytes
    // ending in a 320-byte APE tag and an ID3v1 tag, End goes to 9872, then 9552. A size larger
    // than what is left is not believed and stops the loop.
    while (region.End > region.Start) {
        const std::uint64_t size = TrailingTagSize(reader, region.Start, region.End);
        if (size == 0 || size > region.End - region.Start) {
            break;
        }
        region.End -= size;
    }
    return region;
}

std::uint64_t FrameStartAtOrBefore(const COutputFile& file, TAudioRegion region, std::uint64_t position) {
    CBlockReader reader(file);
    const std::uint64_t target = std::clamp(position, region.Start, region.End);
    // The end of the last whole frame passed. The walk starts at region.Start because bytes inside
    // a frame can look like a header. With 417-byte frames from 0, position 1000 gives 834, the
    // start of the frame that ends at 1251.
    std::uint64_t boundary = region.Start;
    for (;;) {
        const TFrameSpan frame = NextFrame(reader, boundary, target);
        if (frame.Length == 0) {
            return boundary;
        }
        // With target at the end of the file this is a frame cut short; CutToWholeFrames relies on
        // getting its start.
        if (frame.Offset + frame.Length > target) {
            return frame.Offset;
        }
        boundary = frame.Offset + frame.Length;
    }
}

std::vector<TFrameSpan> ListFrames(const COutputFile& file, std::uint64_t from, std::uint64_t end) {
    CBlockReader reader(file);
    std::vector<TFrameSpan> frames;
    // The first frame that crosses end stops the list; nothing after it is searched.
    for (TFrameSpan frame = NextFrame(reader, from, end);
         frame.Length != 0 && frame.Offset + frame.Length <= end;
         frame = NextFrame(reader, frame.Offset + frame.Length, end)) {
        frames.push_back(frame);
    }
    return frames;
}
