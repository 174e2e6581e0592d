// Buffered positional I/O of an open mmio file.
#include "MmioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

// Reads until byteCount bytes or the end of the file; -1 on error.
std::int64_t ReadFully(int fd, char* data, std::size_t byteCount, std::int64_t offset) {
    std::size_t done = 0;
    while (done < byteCount) {
        const ssize_t n =
            ::pread(fd, data + done, byteCount - done, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

// A short write is continued, so what fits before a full disk is in the file.
bool WriteFully(int fd, const char* data, std::size_t byteCount, std::int64_t offset) {
    while (byteCount > 0) {
        const ssize_t n = ::pwrite(fd, data, byteCount, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        byteCount -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

MmioFile::MmioFile(UniqueDescriptor descriptor, bool readable, bool writable, std::size_t bufferCapacity)
    : fd(std::move(descriptor)), canRead(readable), canWrite(writable), buffer(bufferCapacity) {}

bool MmioFile::IsInPendingRange(std::int64_t offset) const {
    return bufferDirty && offset >= bufferStart &&
           offset <= bufferStart + static_cast<std::int64_t>(bufferedByteCount);
}

bool MmioFile::IsInReadAhead(std::int64_t offset) const {
    return !bufferDirty && offset >= bufferStart &&
           offset < bufferStart + static_cast<std::int64_t>(bufferedByteCount);
}

bool MmioFile::WriteThrough(const char* data, std::size_t byteCount, std::int64_t offset) {
    const bool ok = WriteFully(fd.get().value, data, byteCount, offset);
    writeFailed = writeFailed || !ok;
    return ok;
}

// Writes pending bytes, or drops read-ahead; the buffer is empty afterwards either way.
bool MmioFile::Flush() {
    const bool ok = !bufferDirty || WriteThrough(buffer.data(), bufferedByteCount, bufferStart);
    bufferDirty = false;
    bufferedByteCount = 0;
    return ok;
}

std::int64_t MmioFile::Read(char* data, std::size_t byteCount) {
    if (!canRead || (bufferDirty && !Flush())) {
        return -1;
    }
    std::size_t done = 0;
    while (done < byteCount) {
        const std::size_t wanted = byteCount - done;
        if (IsInReadAhead(position)) {
            const auto from = static_cast<std::size_t>(position - bufferStart);
            const std::size_t count = std::min(wanted, bufferedByteCount - from);
            std::memcpy(data + done, buffer.data() + from, count);
            done += count;
            position += static_cast<std::int64_t>(count);
            continue;
        }
        // Reads as large as the buffer, and every read of an unbuffered file, go straight to the file.
        const bool direct = wanted >= buffer.size();
        const std::int64_t n = direct ? ReadFully(fd.get().value, data + done, wanted, position)
                                      : ReadFully(fd.get().value, buffer.data(), buffer.size(), position);
        if (n < 0) {
            return -1;
        }
        if (direct) {
            done += static_cast<std::size_t>(n);
            position += n;
            break;
        }
        bufferStart = position;
        bufferedByteCount = static_cast<std::size_t>(n);
        if (n == 0) {
            break;
        }
    }
    return static_cast<std::int64_t>(done);
}

bool MmioFile::Write(const char* data, std::size_t byteCount) {
    std::int64_t end = 0;
    if (!canWrite || __builtin_add_overflow(position, byteCount, &end)) {
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (done < byteCount) {
        const std::size_t remaining = byteCount - done;
        if (!IsInPendingRange(position)) {
            // Writes as large as the buffer, and every write of an unbuffered file, go straight to the file.
            ok = Flush();
            if (!ok || remaining >= buffer.size()) {
                ok = ok && WriteThrough(data + done, remaining, position);
                break;
            }
            bufferStart = position;
            bufferDirty = true;
        }
        // Pending bytes may be overwritten in place: chunk sizes are patched that way in small files.
        const auto from = static_cast<std::size_t>(position - bufferStart);
        const std::size_t count = std::min(remaining, buffer.size() - from);
        std::memcpy(buffer.data() + from, data + done, count);
        bufferedByteCount = std::max(bufferedByteCount, from + count);
        done += count;
        position += static_cast<std::int64_t>(count);
        if (bufferedByteCount == buffer.size() && !Flush()) {
            ok = false;
            break;
        }
    }
    // Also after a failure the position moves past the bytes, so that later writes keep their places and
    // do not overwrite what reached the file.
    position = end;
    return ok;
}

std::int64_t MmioFile::Seek(std::int64_t offset, int origin) {
    std::int64_t base = 0;
    switch (origin) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = position;
        break;
    case SEEK_END: {
        struct stat status {};
        if (::fstat(fd.get().value, &status) != 0) {
            return -1;
        }
        // Pending bytes may lie past what the file holds yet.
        const std::int64_t pendingEnd =
            bufferDirty ? bufferStart + static_cast<std::int64_t>(bufferedByteCount) : 0;
        base = std::max<std::int64_t>(status.st_size, pendingEnd);
        break;
    }
    default:
        return -1;
    }
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        return -1;
    }
    position = target;
    return target;
}

MMRESULT MmioFile::Close() {
    Flush(); // a failure is kept in writeFailed
    const bool closed = ::close(fd.release().value) == 0 || errno == EINTR;
    // A failed close of a written file can mean lost data (deferred write-back errors).
    if (writeFailed || (!closed && canWrite)) {
        return MMIOERR_CANNOTWRITE;
    }
    return closed ? 0 : MMIOERR_CANNOTCLOSE;
}

} // namespace win
