// Buffered positional reads for the decoder.
#include "FileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves reads and seeks from a 256 KiB window over a regular file. Read copies out of the window
// and calls Fill when Position lies outside it; Seek only moves Position, so a jump within the
// window costs no new read.
constexpr std::size_t BufferBytes = 256 * 1024;

} // namespace

std::unique_ptr<CFileReader> CFileReader::Open(const char* fileName) {
    const int descriptor = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status {};
    // Directories, pipes and devices are refused: pread and SEEK_END need a file with offsets and
    // a size.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<CFileReader>(descriptor);
}

CFileReader::CFileReader(int descriptor) : Descriptor(descriptor), Buffer(BufferBytes) {}

CFileReader::~CFileReader() {
    ::close(Descriptor);
}

bool CFileReader::Fill() {
    ssize_t got = -1;
    do {
        got = ::pread(Descriptor, Buffer.data(), Buffer.size(), Position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return false;
    }
    BufferStart = Position;
    BufferFill = static_cast<std::size_t>(got);
    return true;
}

ssize_t CFileReader::Read(void* buffer, std::size_t byteCount) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < byteCount) {
        const bool inBuffer =
            Position >= BufferStart && Position < BufferStart + static_cast<off_t>(BufferFill);
        if (!inBuffer) {
            if (!Fill()) {
                return -1;
            }
            if (BufferFill == 0) {
                break; // end of the file
            }
            continue;
        }
        const auto offset = static_cast<std::size_t>(Position - BufferStart);
        // A request may span windows: with 0 to 262143 buffered, 1000 bytes from 262000 take 144
        // here, then 856 after a refill.
        const std::size_t count = std::min(BufferFill - offset, byteCount - done);
        std::memcpy(out + done, Buffer.data() + offset, count);
        done += count;
        Position += static_cast<off_t>(count);
    }
    return static_cast<ssize_t>(done);
}

off_t CFileReader::Seek(off_t offset, int whence) {
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = Position;
    } else if (whence == SEEK_END) {
        struct stat status {};
        if (::fstat(Descriptor, &status) != 0) {
            return -1;
        }
        base = status.st_size;
    } else if (whence != SEEK_SET) {
        return -1;
    }
    // Compared before adding, so a negative position is never stored: with base 100, -100 gives 0
    // and -101 is refused. A position past the end is accepted, and the next Read there returns 0.
    if (offset < -base) {
        return -1;
    }
    Position = base + offset;
    return Position;
}
