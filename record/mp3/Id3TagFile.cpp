// The tags' place in an MP3 file: the look for audio frames and the write that puts new tags in; the
// checks of a file and of a track number before a tag is read or written.
#include "mp3/Id3TagFile.h"

#include "mp3/Mp3Frames.h"
#include "mp3/OutputFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;
constexpr std::uint64_t kId3v1Bytes = 128;

std::string SystemText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

// Whether a frame header starts at offset and the frame is followed by another header or by the end.
bool IsFrameAt(const COutputFile& file, std::uint64_t offset, std::uint64_t to) {
    std::array<unsigned char, 4> header{};
    if (offset + header.size() > to || file.ReadAt(offset, header.data(), header.size()) != header.size()) {
        return false;
    }
    const std::size_t length = MpegFrameLength(header.data());
    if (length == 0 || offset + length > to) {
        return false;
    }
    if (offset + length == to) {
        return true;
    }
    return offset + length + header.size() <= to &&
           file.ReadAt(offset + length, header.data(), header.size()) == header.size() &&
           MpegFrameLength(header.data()) != 0;
}

// Copies [from, to) of source to the end of target.
void CopyRange(const COutputFile& source, COutputFile& target, std::uint64_t from, std::uint64_t to) {
    std::vector<unsigned char> chunk(kChunkBytes);
    while (from < to) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), to - from));
        const std::size_t got = source.ReadAt(from, chunk.data(), wanted);
        if (got == 0) {
            throw CFileError(EIO); // the file shrank under us
        }
        target.Write(chunk.data(), got);
        from += got;
    }
}

// A new file beside the old one with the new tags around the old audio; it takes the old one's name and
// permissions only once it is whole.
void RewriteThroughCopy(const std::string& linkName, const COutputFile& file, const TTagLayout& layout,
                        std::string_view id3v2, std::string_view id3v1) {
    // The copy replaces the file a link points to, not the link.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(linkName.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        throw CFileError(errno);
    }
    const std::string fileName(resolved.get());
    const std::string copyName = fileName + ".tagging";
    COutputFile copy;
    try {
        copy.Open(copyName, COutputFile::TOpenMode::Create);
        copy.Write(id3v2.data(), id3v2.size());
        CopyRange(file, copy, layout.Id3v2Bytes, layout.Length - (layout.HasId3v1 ? kId3v1Bytes : 0));
        copy.Write(id3v1.data(), id3v1.size());
        copy.Close();
        struct stat status {};
        if (::stat(fileName.c_str(), &status) != 0 ||
            ::chmod(copyName.c_str(), status.st_mode & 07777) != 0 ||
            std::rename(copyName.c_str(), fileName.c_str()) != 0) {
            throw CFileError(errno);
        }
    } catch (const CFileError&) {
        copy.Abandon();
        std::remove(copyName.c_str());
        throw;
    }
}

} // namespace

std::optional<std::int32_t> ParseDecimal(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') {
        ++at;
    }
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::optional<std::string> FileProblem(const std::string& fileName, int flags) {
    const int descriptor = ::open(fileName.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) {
        return SystemText(errno);
    }
    struct stat status {};
    const bool isFolder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(descriptor);
    return isFolder ? std::optional<std::string>(SystemText(EISDIR)) : std::nullopt;
}

bool HoldsMpegAudio(const COutputFile& file, std::uint64_t from, std::uint64_t to) {
    std::vector<unsigned char> chunk(kChunkBytes);
    for (std::uint64_t at = from; at < to;) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), to - at));
        const std::size_t got = file.ReadAt(at, chunk.data(), wanted);
        if (got == 0) {
            return false;
        }
        // Only a 0xFF byte can start a frame header, so the search for it carries the pass.
        for (std::size_t i = 0; i < got; ++i) {
            const void* sync = std::memchr(chunk.data() + i, 0xFF, got - i);
            if (sync == nullptr) {
                break;
            }
            i = static_cast<std::size_t>(static_cast<const unsigned char*>(sync) - chunk.data());
            if (IsFrameAt(file, at + i, to)) {
                return true;
            }
        }
        at += got;
    }
    return false;
}

void WriteTagsBack(const std::string& fileName, COutputFile& file, const TTagLayout& layout,
                   std::string_view id3v2, std::string_view id3v1) {
    if (id3v2.size() != layout.Id3v2Bytes) {
        RewriteThroughCopy(fileName, file, layout, id3v2, id3v1);
        return;
    }
    file.Seek(0);
    file.Write(id3v2.data(), id3v2.size());
    file.Seek(layout.Length - (layout.HasId3v1 ? kId3v1Bytes : 0));
    file.Write(id3v1.data(), id3v1.size());
    file.Close();
}
