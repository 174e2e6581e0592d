// Sample buffers of a fixed capacity with a used length.
#include "SampleBuffer.h"

namespace win::wm {

// Implements a buffer whose capacity is the size of Bytes and whose used part is Length. Callers
// write through the pointer from GetBuffer and then state the used length, which
// Writer::WriteSample later reads back through Used(). These methods never resize Bytes, so the
// pointer stays good while the object lives. A new buffer counts as fully used, so whoever fills
// less must shorten it.
HRESULT SampleBuffer::GetLength(DWORD* length) {
    if (length == nullptr) {
        return E_POINTER;
    }
    *length = Length;
    return S_OK;
}

HRESULT SampleBuffer::SetLength(DWORD length) {
    // Length must stay within Bytes, because readers take Length bytes from Data(). With a
    // capacity of 4096, 4096 is accepted; 4097 is refused and the old length stays.
    if (length > Bytes.size()) {
        return E_INVALIDARG;
    }
    Length = length;
    return S_OK;
}

HRESULT SampleBuffer::GetMaxLength(DWORD* length) {
    if (length == nullptr) {
        return E_POINTER;
    }
    *length = static_cast<DWORD>(Bytes.size());
    return S_OK;
}

HRESULT SampleBuffer::GetBuffer(BYTE** buffer) {
    if (buffer == nullptr) {
        return E_POINTER;
    }
    *buffer = Bytes.data();
    return S_OK;
}

HRESULT SampleBuffer::GetBufferAndLength(BYTE** buffer, DWORD* length) {
    if (buffer == nullptr || length == nullptr) {
        return E_POINTER;
    }
    *buffer = Bytes.data();
    *length = Length;
    return S_OK;
}

} // namespace win::wm
