// A small reader of ID3v2 text frames: tag header, unsynchronisation, extended header, frame headers of the
// three versions, and the four text encodings; and the look for the tags that id3lib misreads.
#include "mp3/Id3v2Text.h"

#include "core/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned kTagUnsynchronised = 0x80;
constexpr unsigned kTagExtendedHeader = 0x40;

std::uint32_t BigEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

std::uint32_t SyncSafe(const unsigned char* bytes) {
    return (bytes[0] & 0x7Fu) << 21 | (bytes[1] & 0x7Fu) << 14 | (bytes[2] & 0x7Fu) << 7 | (bytes[3] & 0x7Fu);
}

// Undoes the unsynchronisation scheme: every 0xFF 0x00 pair stands for 0xFF.
Bytes Resynchronise(const unsigned char* data, std::size_t size) {
    Bytes out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(data[i]);
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00) {
            ++i;
        }
    }
    return out;
}

std::string DecodeUtf16(const unsigned char* data, std::size_t size, bool bigEndian) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit =
            static_cast<char16_t>(bigEndian ? data[i] << 8 | data[i + 1] : data[i + 1] << 8 | data[i]);
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    return Utf16ToUtf8(units);
}

// The first text of a text frame's body (encoding byte, then the text).
std::string DecodeText(const Bytes& body) {
    if (body.empty()) {
        return {};
    }
    const unsigned char* text = body.data() + 1;
    std::size_t size = body.size() - 1;
    switch (body[0]) {
    case 1: { // UTF-16 with a byte order mark; big-endian without one
        bool bigEndian = true;
        if (size >= 2 && (text[0] == 0xFF || text[0] == 0xFE) && (text[0] ^ text[1]) == 0x01) {
            bigEndian = text[0] == 0xFE;
            text += 2;
            size -= 2;
        }
        return DecodeUtf16(text, size, bigEndian);
    }
    case 2:
        return DecodeUtf16(text, size, true);
    default: {
        const std::string_view bytes(reinterpret_cast<const char*>(text), size);
        const std::string_view first = bytes.substr(0, bytes.find('\0'));
        return body[0] == 3 ? std::string(first) : Latin1ToUtf8(first);
    }
    }
}

struct TFrameLayout {
    std::size_t IdBytes;
    std::size_t HeaderBytes;
};

// The body of the named frame, with its own flags applied; nothing when it is absent or unreadable.
std::optional<Bytes> FindFrame(const Bytes& tag, int major, std::string_view frameId) {
    const TFrameLayout layout = major == 2 ? TFrameLayout{3, 6} : TFrameLayout{4, 10};
    std::size_t at = 0;
    while (at + layout.HeaderBytes <= tag.size() && tag[at] != 0) {
        const unsigned char* header = tag.data() + at;
        const std::uint32_t size = major == 2   ? BigEndian(header + 3, 3)
                                   : major == 3 ? BigEndian(header + 4, 4)
                                                : SyncSafe(header + 4);
        const std::size_t bodyAt = at + layout.HeaderBytes;
        if (size > tag.size() - bodyAt) {
            return std::nullopt;
        }
        if (std::string_view(reinterpret_cast<const char*>(header), layout.IdBytes) != frameId) {
            at = bodyAt + size;
            continue;
        }
        const unsigned flags = major == 2 ? 0 : header[9];
        const unsigned char* body = tag.data() + bodyAt;
        std::size_t bodySize = size;
        // Compressed or encrypted frames are not read; a group byte or a data length field is skipped.
        const bool unreadable = major == 3 ? (flags & 0xC0) != 0 : (flags & 0x0C) != 0;
        const std::size_t skipped =
            major == 3 ? ((flags & 0x20) ? 1 : 0) : ((flags & 0x40) ? 1 : 0) + ((flags & 0x01) ? 4 : 0);
        if (unreadable || skipped > bodySize) {
            return std::nullopt;
        }
        body += skipped;
        bodySize -= skipped;
        if (major == 4 && (flags & 0x02) != 0) {
            return Resynchronise(body, bodySize);
        }
        return Bytes(body, body + bodySize);
    }
    return std::nullopt;
}

constexpr std::size_t kTagHeaderBytes = 10;

struct TTag {
    int Major = 0;
    unsigned Flags = 0;
    std::uint32_t Size = 0; // of what follows the header, as the header says
    Bytes Data;             // what of it the file holds
};

// The ID3v2 tag whose header is at offset, or nothing. Only the bytes that the file holds are taken,
// whatever the size field says.
std::optional<TTag> ReadTag(std::ifstream& file, std::uint64_t fileSize, std::uint64_t offset) {
    unsigned char header[kTagHeaderBytes] = {};
    if (offset > fileSize || fileSize - offset < kTagHeaderBytes ||
        !file.seekg(static_cast<std::streamoff>(offset)) ||
        !file.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'I' || header[1] != 'D' ||
        header[2] != '3') {
        return std::nullopt;
    }
    TTag tag{header[3], header[5], SyncSafe(header + 6), {}};
    tag.Data.resize(std::min<std::uint64_t>(tag.Size, fileSize - offset - kTagHeaderBytes));
    if (!file.read(reinterpret_cast<char*>(tag.Data.data()), static_cast<std::streamsize>(tag.Data.size()))) {
        return std::nullopt;
    }
    return tag;
}

std::uint64_t FileSize(std::ifstream& file) {
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

// Whether id3lib could meet a compressed frame in the tag: it walks the frames by their contents, so a
// frame header with the compression flag anywhere that its body would fit in the tag as the header sizes
// it, or a v2.2 compressed frame.
bool MayHoldCompressedFrame(const TTag& tag) {
    const Bytes& data = tag.Data;
    if (tag.Major == 2) {
        constexpr std::string_view kCompressedV22 = "CDM";
        return std::search(data.begin(), data.end(), kCompressedV22.begin(), kCompressedV22.end()) !=
               data.end();
    }
    for (std::size_t at = 0; at + kTagHeaderBytes <= data.size(); ++at) {
        if (data[at] != 0 && (data[at + 9] & 0x80) != 0 && BigEndian(&data[at + 4], 4) <= tag.Size - at) {
            return true;
        }
    }
    return false;
}

// Whether id3lib's reading of the extended header goes wrong: in v2.4 it keeps an array of one for as many
// flag bytes as the header names, and leaks them; in v2.3 it skips 10 or 14 bytes and takes them off the
// tag's size, which wraps for a shorter tag and sends it reading through the rest of the file.
bool ExtendedHeaderMisread(const TTag& tag) {
    constexpr std::size_t kLongestV23ExtendedHeader = 14;
    if ((tag.Flags & kTagExtendedHeader) == 0) {
        return false;
    }
    return tag.Major == 4 ||
           (tag.Major == 3 && std::min<std::size_t>(tag.Size, tag.Data.size()) < kLongestV23ExtendedHeader);
}

} // namespace

std::optional<std::string> ReadId3v2Text(const std::string& fileName, std::string_view frameId,
                                         std::string_view frameIdV22) {
    std::ifstream file(fileName, std::ios::binary);
    std::optional<TTag> tag = ReadTag(file, FileSize(file), 0);
    if (!tag || tag->Data.size() < tag->Size) {
        return std::nullopt;
    }
    const int major = tag->Major;
    const unsigned flags = tag->Flags;
    if (major < 2 || major > 4 || (major == 2 && (flags & 0x40) != 0)) {
        return std::nullopt; // unknown version, or the compressed tags of v2.2
    }
    Bytes& data = tag->Data;
    if (major < 4 && (flags & kTagUnsynchronised) != 0) {
        data = Resynchronise(data.data(), data.size());
    }
    if (major > 2 && (flags & kTagExtendedHeader) != 0 && data.size() >= 4) {
        // v2.3 counts the size field out of the extended header's size, v2.4 counts it in.
        const std::size_t extended =
            major == 3 ? std::size_t{BigEndian(data.data(), 4)} + 4 : std::size_t{SyncSafe(data.data())};
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(extended, data.size())));
    }
    const std::optional<Bytes> body = FindFrame(data, major, major == 2 ? frameIdV22 : frameId);
    if (!body) {
        return std::nullopt;
    }
    return DecodeText(*body);
}

bool Id3libCanReadId3v2Tags(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    const std::uint64_t fileSize = FileSize(file);
    // id3lib reads every tag that follows the one before it, each resynchronised as a whole when flagged,
    // and as much of a tag as the file holds.
    std::uint64_t offset = 0;
    while (std::optional<TTag> tag = ReadTag(file, fileSize, offset)) {
        if ((tag->Flags & kTagUnsynchronised) != 0) {
            tag->Data = Resynchronise(tag->Data.data(), tag->Data.size());
        }
        if (ExtendedHeaderMisread(*tag) || MayHoldCompressedFrame(*tag)) {
            return false;
        }
        offset += kTagHeaderBytes + tag->Size;
    }
    return true;
}
