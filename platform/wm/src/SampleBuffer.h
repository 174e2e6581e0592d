// INSSBuffer over bytes of its own: the samples that the reader delivers and the writer accepts.
#pragma once

#include "ComObject.h"
#include "win/WmHeaderInfo.h"

#include <vector>

namespace win::wm {

class SampleBuffer final : public ComObject<INSSBuffer> {
public:
    explicit SampleBuffer(DWORD maxLength) : Bytes(maxLength), Length(maxLength) {}
    explicit SampleBuffer(std::vector<BYTE> bytes)
        : Bytes(std::move(bytes)), Length(static_cast<DWORD>(Bytes.size())) {}

    HRESULT GetLength(DWORD* length) override;
    HRESULT SetLength(DWORD length) override;
    HRESULT GetMaxLength(DWORD* length) override;
    HRESULT GetBuffer(BYTE** buffer) override;
    HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) override;

    const BYTE* Data() const { return Bytes.data(); }
    DWORD Used() const { return Length; }

private:
    std::vector<BYTE> Bytes;
    DWORD Length;
};

} // namespace win::wm
