// Sample buffers, media properties and header attributes: the interfaces that the reader, the writer and
// the metadata editor share.
#pragma once

#include "win/WmTypes.h"

namespace win {

// A block of sample bytes owned by the runtime.
class INSSBuffer : public IUnknown {
public:
    static constexpr GUID Iid{0xA26EDA68, 0x3649, 0x43C7, {0x83, 0xAA, 0x37, 0x31, 0xA9, 0x64, 0x2D, 0x17}};
    virtual HRESULT GetLength(DWORD* length) = 0;
    virtual HRESULT SetLength(DWORD length) = 0;
    virtual HRESULT GetMaxLength(DWORD* length) = 0;
    virtual HRESULT GetBuffer(BYTE** buffer) = 0;
    virtual HRESULT GetBufferAndLength(BYTE** buffer, DWORD* length) = 0;

protected:
    ~INSSBuffer() = default;
};

class IWMMediaProps : public IUnknown {
public:
    static constexpr GUID Iid{0x9C045E43, 0x1C12, 0x42B0, {0x8B, 0x87, 0xC4, 0xC6, 0xA1, 0xC4, 0x48, 0x7F}};
    virtual HRESULT GetType(GUID* majorType) = 0;
    // With type null: *size = the bytes needed. Otherwise fills type (and its format block right after it)
    // when *size is large enough.
    virtual HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) = 0;
    virtual HRESULT SetMediaType(const WM_MEDIA_TYPE* type) = 0;

protected:
    ~IWMMediaProps() = default;
};

class IWMOutputMediaProps : public IWMMediaProps {
public:
    static constexpr GUID Iid{0xCC7E8024, 0x35A4, 0x4F47, {0xBF, 0xBC, 0x3F, 0x92, 0x83, 0x8A, 0xB3, 0xCA}};

protected:
    ~IWMOutputMediaProps() = default;
};

// Typed attributes of a file; stream 0 holds those of the file as a whole. Names are NUL-terminated;
// lengths are in bytes for values and in characters (with the NUL) for names. A call with a null buffer
// asks for the length only.
class IWMHeaderInfo : public IUnknown {
public:
    static constexpr GUID Iid{0x45FF2015, 0x9366, 0x404C, {0xBC, 0x3A, 0x5D, 0xEB, 0xEF, 0xF8, 0x16, 0x21}};
    virtual HRESULT GetAttributeCount(WORD streamNumber, WORD* count) = 0;
    virtual HRESULT GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                        WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) = 0;
    // WMERR_ATTRIBUTE_NOT_FOUND when the file has no attribute of that name.
    virtual HRESULT GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type,
                                       BYTE* value, WORD* valueLength) = 0;
    virtual HRESULT SetAttribute(WORD streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE type,
                                 const BYTE* value, WORD valueLength) = 0;
    // Removes the attribute at index (as GetAttributeByIndex counts); E_INVALIDARG when there is none.
    virtual HRESULT DeleteAttribute(WORD streamNumber, WORD index) = 0;

protected:
    ~IWMHeaderInfo() = default;
};

} // namespace win
