// Opening an mmio file and telling why an open failed.
#include "MmioOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>

namespace win {

namespace {

constexpr DWORD AccessMask = 0x3;
constexpr DWORD ShareMask = 0x70;

// ENOENT stands for a missing file and for a missing folder on the way to it.
MMRESULT MissingFileError(const char* fileName) {
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    struct stat status {};
    const bool folderExists =
        parent.empty() || (::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
    return folderExists ? MMIOERR_FILENOTFOUND : MMIOERR_PATHNOTFOUND;
}

MMRESULT OpenError(int error, const char* fileName) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return MMIOERR_ACCESSDENIED;
    case EWOULDBLOCK:
        return MMIOERR_SHARINGVIOLATION;
    case EMFILE:
    case ENFILE:
        return MMIOERR_TOOMANYOPENFILES;
    case ENOENT:
        return MissingFileError(fileName);
    case ENOTDIR:
        return MMIOERR_PATHNOTFOUND;
    case EISDIR:
        return MMIOERR_INVALIDFILE;
    default:
        return MMIOERR_CANNOTOPEN;
    }
}

// Sharing modes become advisory locks of the open file, so that two opens conflict even in one process.
// Compatibility mode and MMIO_DENYNONE take none.
int LockOperation(DWORD flags) {
    switch (flags & ShareMask) {
    case MMIO_EXCLUSIVE:
    case MMIO_DENYREAD:
        return LOCK_EX;
    case MMIO_DENYWRITE:
        return LOCK_SH;
    default:
        return 0;
    }
}

MmioOpenResult Failure(MMRESULT error) {
    return {nullptr, error};
}

} // namespace

MmioOpenResult OpenMmioFile(const char* fileName, DWORD flags) {
    const DWORD access = flags & AccessMask;
    if (fileName == nullptr || access > MMIO_READWRITE) {
        return Failure(MMIOERR_CANNOTOPEN);
    }
    const bool create = (flags & MMIO_CREATE) != 0;
    const bool readable = access != MMIO_WRITE;
    const bool writable = access != MMIO_READ;
    // Emptying a created file needs write access even when only reading was asked for. O_NONBLOCK keeps
    // a FIFO from blocking the open; it is cleared once the file is known to be no FIFO.
    int openFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT : 0);
    openFlags |= readable && (writable || create) ? O_RDWR : (writable ? O_WRONLY : O_RDONLY);
    UniqueDescriptor fd(Descriptor(::open(fileName, openFlags, 0666)));
    if (!fd) {
        return Failure(OpenError(errno, fileName));
    }
    const int descriptor = fd.get().value;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return Failure(MMIOERR_CANNOTOPEN);
    }
    if (S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        return Failure(MMIOERR_INVALIDFILE);
    }
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
        return Failure(MMIOERR_CANNOTOPEN);
    }
    if (const int lock = LockOperation(flags); lock != 0 && ::flock(descriptor, lock | LOCK_NB) != 0) {
        return Failure(OpenError(errno, fileName));
    }
    // Emptied only once the lock is held, so that a refused open leaves the other owner's file alone.
    if (create && S_ISREG(status.st_mode) && ::ftruncate(descriptor, 0) != 0) {
        return Failure(OpenError(errno, fileName));
    }
    const std::size_t bufferCapacity = (flags & MMIO_ALLOCBUF) != 0 ? MmioBufferByteCount : 0;
    return {std::make_unique<MmioFile>(std::move(fd), readable, writable, bufferCapacity), 0};
}

} // namespace win
