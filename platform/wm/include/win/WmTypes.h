// The media runtime's base types: result codes, identifiers, the reference-counted interface root, media
// types and attribute types, and an owning pointer that releases an interface.
#pragma once

#include "win/Types.h"

#include <cstdint>
#include <memory>

namespace win {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using QWORD = std::uint64_t;
using WCHAR = char16_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Results of the media runtime itself.
constexpr HRESULT WMERR_OPEN_RETRY = static_cast<HRESULT>(0xC00D0033u);      // the open goes on: wait again
constexpr HRESULT WMERR_INVALID_FILE = static_cast<HRESULT>(0xC00D0036u);    // not a readable media file
constexpr HRESULT WMERR_FILE_OPEN = static_cast<HRESULT>(0xC00D0037u);       // the file cannot be opened
constexpr HRESULT WMERR_FILE_WRITE = static_cast<HRESULT>(0xC00D0038u);      // writing the file failed
constexpr HRESULT WMERR_INVALID_REQUEST = static_cast<HRESULT>(0xC00D0039u); // not in this state
constexpr HRESULT WMERR_ATTRIBUTE_NOT_FOUND = static_cast<HRESULT>(0xC00D07F0u);
constexpr HRESULT WMERR_NO_MATCHING_FORMAT = static_cast<HRESULT>(0xC00D0BC2u);
// The runtime's module is not there.
constexpr HRESULT WMERR_RUNTIME_MISSING = static_cast<HRESULT>(0x80040154u);

inline bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
inline bool FAILED(HRESULT result) {
    return result < 0;
}

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};
using REFIID = const GUID&;
using REFGUID = const GUID&;

// The root of every interface. Objects live while references are held; Release frees at zero. The
// destructor is protected: an interface pointer is never deleted, only released.
class IUnknown {
public:
    static constexpr GUID Iid{0x78BE08E8, 0xBFFC, 0x4A20, {0x8B, 0x1B, 0xD0, 0x77, 0xB3, 0x4F, 0xD8, 0xB4}};
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct ComReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
// Owns one reference.
template <class Interface> using ComPtr = std::unique_ptr<Interface, ComReleaser>;

// Asks object for Interface; an empty pointer when it has none.
template <class Interface> ComPtr<Interface> QueryInterfaceAs(IUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(Interface::Iid, &found))) {
        return nullptr;
    }
    return ComPtr<Interface>(static_cast<Interface*>(found));
}

// Major types of a stream.
constexpr GUID WMMEDIATYPE_Audio{
    0x24BD9497, 0xE546, 0x4BD0, {0xAF, 0xD3, 0xD8, 0xA5, 0xF0, 0xA8, 0x3E, 0x72}};
constexpr GUID WMMEDIATYPE_Video{
    0x42B0501B, 0x2A7F, 0x45EA, {0x89, 0xDE, 0x55, 0x13, 0x55, 0xD6, 0xCA, 0x01}};
constexpr GUID WMMEDIATYPE_Other{
    0x5E5A1E42, 0x778E, 0x4B75, {0x98, 0x26, 0xCA, 0x0C, 0xE9, 0x9F, 0xC7, 0x6D}};
// The format block is a WAVEFORMATEX with its extra bytes.
constexpr GUID WMFORMAT_WaveFormatEx{
    0x48A1B05B, 0x06F0, 0x40DD, {0xAF, 0x7F, 0x17, 0xDF, 0x25, 0x57, 0xAF, 0x8F}};
// The audio subtype of a format tag: the tag in the first 32 bits of a fixed identifier.
constexpr GUID AudioSubtype(std::uint32_t formatTag) {
    return GUID{formatTag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

constexpr WORD WAVE_FORMAT_WMAUDIO2 = 0x0161;

struct WM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat; // cbFormat bytes; inside the same buffer when the runtime fills one
};

enum WMT_ATTR_DATATYPE : std::int32_t {
    WMT_TYPE_DWORD = 0,
    WMT_TYPE_STRING = 1,
    WMT_TYPE_BINARY = 2,
    WMT_TYPE_BOOL = 3,
    WMT_TYPE_QWORD = 4,
    WMT_TYPE_WORD = 5,
    WMT_TYPE_GUID = 6,
};

enum WMT_VERSION : std::uint32_t {
    WMT_VER_7_0 = 0x00070000,
};

} // namespace win
