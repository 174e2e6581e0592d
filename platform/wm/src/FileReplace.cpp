// Exclusive temporary file, kernel-side copy of the unchanged bytes, rename into place.
#include "FileReplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win::wm {
namespace {

// Builds the new file as a hidden temporary beside the target and renames it over the path as the
// last step. ReplaceFile takes owner and mode from source, writes head, then has CopyRange append
// the kept bytes, with CopyByReading as its fallback. The helpers report failure as false, which
// ReplaceFile turns into an error code after removing the temporary. The source descriptor stays
// open and remains the caller's.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : Fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    int Get() const { return Fd; }
    // Closes now and says whether everything written reached the file system.
    bool Close() {
        const int fd = Fd;
        // Cleared before the close, so the destructor can't close the same number again.
        Fd = -1;
        return ::close(fd) == 0;
    }

private:
    int Fd;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        // A signal before any byte was written is retried; a short write moves data forward and
        // loops for the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CopyByReading(int source, off_t offset, int target, std::uint64_t length) {
    std::vector<std::uint8_t> buffer(1 << 20);
    while (length > 0) {
        const ssize_t read =
            ::pread(source, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), offset);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means source ended before length bytes were copied, which counts as failure.
        if (read <= 0 || !WriteAll(target, buffer.data(), static_cast<std::size_t>(read))) {
            return false;
        }
        offset += read;
        length -= static_cast<std::uint64_t>(read);
    }
    return true;
}

// copy_file_range lets the kernel (or the file system) move the bytes; other file systems fall back.
bool CopyRange(int source, std::uint64_t offset, int target, std::uint64_t length) {
    auto from = static_cast<off_t>(offset);
    while (length > 0) {
        // The call advances from itself, while the null target offset makes it write at target's
        // own position, right behind the head.
        const ssize_t copied = ::copy_file_range(source, &from, target, nullptr, length, 0);
        if (copied < 0 && errno == EINTR) {
            continue;
        }
        if (copied <= 0) {
            // The fallback resumes at from with the length still missing, so bytes already copied
            // aren't written twice.
            return copied < 0 &&
                   (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) &&
                   CopyByReading(source, from, target, length);
        }
        length -= static_cast<std::uint64_t>(copied);
    }
    return true;
}

// The same folder keeps the rename within one file system: "/a/b.wma" gives "/a/.b.wma.XXXXXX" and
// "b.wma" gives "./.b.wma.XXXXXX".
std::string TemporaryTemplate(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return (slash == std::string::npos ? folder + "/" : folder) + "." + base + ".XXXXXX";
}

} // namespace

HRESULT ReplaceFile(const std::string& path, std::span<const std::uint8_t> head, int source,
                    std::uint64_t offset, std::uint64_t length) {
    struct stat original {};
    if (::fstat(source, &original) != 0) {
        return WMERR_FILE_OPEN;
    }
    std::string temporary = TemporaryTemplate(path);
    UniqueFd target(::mkstemp(temporary.data())); // O_CREAT | O_EXCL: never an existing file
    if (target.Get() < 0) {
        return WMERR_FILE_WRITE;
    }
    (void)::fchown(target.Get(), original.st_uid, original.st_gid); // keeps the owner where allowed
    // The mode is set after the owner, because changing the owner can clear the set-user-ID and
    // set-group-ID bits.
    const bool written = ::fchmod(target.Get(), original.st_mode & 07777) == 0 &&
                         WriteAll(target.Get(), head.data(), head.size()) &&
                         CopyRange(source, offset, target.Get(), length);
    // Close comes first so that it runs even after a failed write; the rename happens only when
    // both succeeded.
    if (!target.Close() || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return WMERR_FILE_WRITE;
    }
    return S_OK;
}

} // namespace win::wm
