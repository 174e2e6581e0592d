// Opening an mmio file: access, creation, sharing locks and the error codes of a failed open.
#pragma once

#include "MmioFile.h"
#include "win/Mmio.h"

#include <memory>

namespace win {

struct MmioOpenResult {
    std::unique_ptr<MmioFile> file; // null on failure
    MMRESULT error = 0;
};

// Size of the MMIO_ALLOCBUF buffer: 16 blocks of 4 KiB per write system call.
constexpr std::size_t MmioBufferByteCount = 64 * 1024;

MmioOpenResult OpenMmioFile(const char* fileName, DWORD flags);

} // namespace win
