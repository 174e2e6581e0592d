// The handle-based file calls: open, close, read, write, seek.
#include "win/Mmio.h"

#include "MmioOpen.h"

namespace win {

HMMIO mmioOpenA(const char* fileName, MMIOINFO* info, DWORD flags) {
    MmioOpenResult result = OpenMmioFile(fileName, flags);
    if (info != nullptr) {
        info->wErrorRet = result.error;
    }
    // The handle is a raw pointer by contract: it owns the object until mmioClose takes it back.
    return result.file.release();
}

MMRESULT mmioClose(HMMIO file, UINT) {
    if (file == nullptr) {
        return MMIOERR_CANNOTCLOSE;
    }
    const std::unique_ptr<MmioFile> owned(file);
    return owned->Close();
}

LONG mmioRead(HMMIO file, char* buffer, LONG byteCount) {
    if (file == nullptr || byteCount < 0 || (buffer == nullptr && byteCount > 0)) {
        return -1;
    }
    return static_cast<LONG>(file->Read(buffer, static_cast<std::size_t>(byteCount)));
}

LONG mmioWrite(HMMIO file, const char* buffer, LONG byteCount) {
    if (file == nullptr || byteCount < 0 || (buffer == nullptr && byteCount > 0)) {
        return -1;
    }
    return file->Write(buffer, static_cast<std::size_t>(byteCount)) ? byteCount : -1;
}

std::int64_t mmioSeek(HMMIO file, std::int64_t offset, int origin) {
    return file == nullptr ? -1 : file->Seek(offset, origin);
}

} // namespace win
