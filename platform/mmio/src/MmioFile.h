// The object behind an HMMIO: a descriptor, a 64-bit position and an optional buffer.
#pragma once

#include "Descriptor.h"
#include "win/Mmio.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win {

// Owns the descriptor and the buffer. The buffer holds either bytes waiting to be written or bytes read
// ahead, never both. All I/O goes through pread/pwrite at `position`, so the kernel's file offset is unused.
// One thread at a time uses an object.
struct MmioFile {
public:
    MmioFile(UniqueDescriptor descriptor, bool readable, bool writable, std::size_t bufferCapacity);

    // The bytes read (fewer at the end of the file), or -1.
    std::int64_t Read(char* data, std::size_t byteCount);
    // All bytes are accepted, or false: the failure may belong to bytes buffered by an earlier call.
    bool Write(const char* data, std::size_t byteCount);
    // The new position, or -1 (negative target, overflow, unknown origin or unknown size).
    std::int64_t Seek(std::int64_t offset, int origin);
    std::int64_t Position() const { return position; }
    // Flushes and closes: MMIOERR_CANNOTWRITE when any write of this object failed.
    MMRESULT Close();

private:
    bool Flush();
    bool WriteThrough(const char* data, std::size_t byteCount, std::int64_t offset);
    bool IsInPendingRange(std::int64_t offset) const;
    bool IsInReadAhead(std::int64_t offset) const;

    UniqueDescriptor fd;
    bool canRead;
    bool canWrite;
    bool writeFailed = false;
    std::int64_t position = 0;
    std::vector<char> buffer; // empty: unbuffered
    std::int64_t bufferStart = 0;
    std::size_t bufferedByteCount = 0;
    bool bufferDirty = false;
};

} // namespace win
