// The MP3 writer's output file over POSIX calls; unbuffered, since every write is a whole encoded chunk.
#include "mp3/OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

CFileError::CFileError(int errorNumber) : std::runtime_error(std::generic_category().message(errorNumber)) {}

namespace {

// Call this straight after the failed call, since any other library call may change errno.
[[noreturn]] void ThrowLastError() {
    throw CFileError(errno);
}

} // namespace

void COutputFile::Open(const std::string& fileName, TOpenMode mode) {
    // Reading is needed as well as writing, because the frame walk and the Info frame search use
    // the same descriptor. OpenExisting fails when the file is missing and leaves its contents
    // alone.
    const int flags = O_RDWR | O_CLOEXEC | (mode == TOpenMode::Create ? O_CREAT | O_TRUNC : 0);
    const int descriptor = ::open(fileName.c_str(), flags, 0666);
    if (descriptor < 0) {
        ThrowLastError();
    }
    Descriptor = descriptor;
}

std::uint64_t COutputFile::Length() const {
    struct stat status {};
    if (::fstat(Descriptor, &status) != 0) {
        ThrowLastError();
    }
    return static_cast<std::uint64_t>(status.st_size);
}

void COutputFile::Seek(std::uint64_t position) {
    if (::lseek(Descriptor, static_cast<off_t>(position), SEEK_SET) < 0) {
        ThrowLastError();
    }
}

// The file position stays where it was. After shortening, a caller must also have it at or before
// the new end, or the next Write leaves a gap of zeros.
void COutputFile::SetLength(std::uint64_t length) {
    if (::ftruncate(Descriptor, static_cast<off_t>(length)) != 0) {
        ThrowLastError();
    }
}

// The system may take part of the data, so the loop goes on from there. On failure the bytes
// already taken stay in the file, which is why CutToWholeFrames follows.
void COutputFile::Write(const void* data, std::size_t byteCount) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < byteCount) {
        const ssize_t written = ::write(Descriptor, bytes + done, byteCount - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            throw CFileError(written < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(written);
    }
}

// pread leaves the file position alone, so reads can come between writes. A count below byteCount
// means that the file ended.
std::size_t COutputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t byteCount) const {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < byteCount) {
        const ssize_t got =
            ::pread(Descriptor, bytes + done, byteCount - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowLastError();
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void COutputFile::Close() {
    const int descriptor = Descriptor;
    // Cleared before the call, so that a failed close is not tried again on a number that may by
    // then belong to another file.
    Descriptor = -1;
    if (::close(descriptor) != 0) {
        ThrowLastError();
    }
}

void COutputFile::Abandon() noexcept {
    if (IsOpen()) {
        ::close(Descriptor);
        Descriptor = -1;
    }
}
