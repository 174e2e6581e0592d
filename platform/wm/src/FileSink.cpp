// The file sink: buffered writes, seeks for the header rewrite, and a close that reports lost data.
#include "FileSink.h"

#include "win/WideText.h"

namespace win::wm {

// Writes the sink's bytes to one stdio file. Open must succeed before OnData, OnSeek or Close, and
// a second Open is refused until Close. A failed fwrite is kept in WriteFailed, so Close still
// reports it if the caller ignored OnData's result.
HRESULT FileSink::Open(const WCHAR* fileName) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    if (File) {
        return WMERR_INVALID_REQUEST;
    }
    File.reset(std::fopen(Utf16ToUtf8(fileName).c_str(), "wb"));
    WriteFailed = false;
    return File ? S_OK : WMERR_FILE_OPEN;
}

HRESULT FileSink::OnData(const BYTE* data, DWORD length) {
    if (!File) {
        return WMERR_INVALID_REQUEST;
    }
    if (std::fwrite(data, 1, length, File.get()) != length) {
        WriteFailed = true;
        return WMERR_FILE_WRITE;
    }
    return S_OK;
}

HRESULT FileSink::OnSeek(QWORD position) {
    if (!File) {
        return WMERR_INVALID_REQUEST;
    }
    return fseeko(File.get(), static_cast<off_t>(position), SEEK_SET) == 0 ? S_OK : WMERR_FILE_WRITE;
}

HRESULT FileSink::Close() {
    if (!File) {
        return WMERR_INVALID_REQUEST;
    }
    // release() empties File first, so its deleter can't close the stream again and the sink can
    // be reopened.
    const bool closed = std::fclose(File.release()) == 0;
    return closed && !WriteFailed ? S_OK : WMERR_FILE_WRITE;
}

void* FileSink::FindInterface(REFIID iid) {
    // ComObject's own lookup matches only IWMWriterFileSink2 and IUnknown.
    if (iid == IWMWriterFileSink::Iid || iid == IWMWriterSink::Iid) {
        return static_cast<IWMWriterFileSink2*>(this);
    }
    return ComObject::FindInterface(iid);
}

} // namespace win::wm
