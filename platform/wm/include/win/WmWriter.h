// The writer with its file sink, and the profile manager with its list of codec formats.
#pragma once

#include "win/WmHeaderInfo.h"

namespace win {

class IWMStreamConfig : public IUnknown {
public:
    static constexpr GUID Iid{0xDCC03CF9, 0x6DC6, 0x4565, {0xBC, 0xA7, 0x6D, 0x93, 0xF2, 0x8B, 0x7C, 0x68}};
    virtual HRESULT SetStreamNumber(WORD streamNumber) = 0;
    virtual HRESULT SetStreamName(const WCHAR* name) = 0;
    virtual HRESULT SetConnectionName(const WCHAR* name) = 0;
    virtual HRESULT SetBitrate(DWORD bitsPerSecond) = 0;

protected:
    ~IWMStreamConfig() = default;
};

class IWMProfile : public IUnknown {
public:
    static constexpr GUID Iid{0x561F6224, 0x94D0, 0x4546, {0xBD, 0xC1, 0x61, 0x72, 0x65, 0xA3, 0xE3, 0x3B}};
    virtual HRESULT SetName(const WCHAR* name) = 0;
    virtual HRESULT CreateNewStream(REFGUID streamType, IWMStreamConfig** config) = 0;
    // The profile keeps a copy of the configuration.
    virtual HRESULT AddStream(IWMStreamConfig* config) = 0;

protected:
    ~IWMProfile() = default;
};

// The codecs of a major type and the stream formats that each offers.
class IWMCodecInfo : public IUnknown {
public:
    static constexpr GUID Iid{0x5BD9BDDE, 0xDB17, 0x42D2, {0x96, 0xD3, 0xA3, 0xC7, 0xC1, 0xAC, 0x59, 0xFD}};
    virtual HRESULT GetCodecInfoCount(REFGUID type, DWORD* codecs) = 0;
    virtual HRESULT GetCodecFormatCount(REFGUID type, DWORD codecIndex, DWORD* formats) = 0;
    virtual HRESULT GetCodecFormat(REFGUID type, DWORD codecIndex, DWORD formatIndex,
                                   IWMStreamConfig** config) = 0;

protected:
    ~IWMCodecInfo() = default;
};

class IWMProfileManager : public IUnknown {
public:
    static constexpr GUID Iid{0xF415FEDD, 0x6D90, 0x4CF7, {0xB6, 0x3A, 0x4C, 0x3C, 0xEB, 0x38, 0x53, 0x54}};
    virtual HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) = 0;

protected:
    ~IWMProfileManager() = default;
};

// Where a writer puts the file's bytes: written in order, with seeks back to rewrite the header.
class IWMWriterSink : public IUnknown {
public:
    static constexpr GUID Iid{0xAE2ECCC1, 0x476A, 0x44EC, {0xA0, 0x77, 0xC8, 0x2A, 0x75, 0x36, 0x0A, 0xD7}};
    virtual HRESULT OnData(const BYTE* data, DWORD length) = 0;
    virtual HRESULT OnSeek(QWORD position) = 0;

protected:
    ~IWMWriterSink() = default;
};

class IWMWriterFileSink : public IWMWriterSink {
public:
    static constexpr GUID Iid{0x9F7439BF, 0x562B, 0x464D, {0xA5, 0x37, 0xF1, 0x8A, 0xAD, 0xBE, 0x0D, 0x99}};
    // Creates the file, or empties an existing one.
    virtual HRESULT Open(const WCHAR* fileName) = 0;

protected:
    ~IWMWriterFileSink() = default;
};

class IWMWriterFileSink2 : public IWMWriterFileSink {
public:
    static constexpr GUID Iid{0x06E27D5E, 0x6B85, 0x44A6, {0xAF, 0x28, 0x46, 0x98, 0xB1, 0x24, 0xBC, 0x1F}};
    // Closes the file; the result says whether everything reached it.
    virtual HRESULT Close() = 0;

protected:
    ~IWMWriterFileSink2() = default;
};

// Input 0 takes 16-bit interleaved PCM at the sample rate and channel count of the profile's audio stream.
class IWMWriter : public IUnknown {
public:
    static constexpr GUID Iid{0xDAF0B3C6, 0x4284, 0x402A, {0xB9, 0xA7, 0x49, 0x57, 0x4A, 0x81, 0xCA, 0x22}};
    virtual HRESULT SetProfile(IWMProfile* profile) = 0;
    virtual HRESULT BeginWriting() = 0;
    virtual HRESULT EndWriting() = 0;
    virtual HRESULT AllocateSample(DWORD size, INSSBuffer** sample) = 0;
    // time in 100-ns units.
    virtual HRESULT WriteSample(DWORD inputNumber, QWORD time, DWORD flags, INSSBuffer* sample) = 0;

protected:
    ~IWMWriter() = default;
};

class IWMWriterAdvanced : public IUnknown {
public:
    static constexpr GUID Iid{0x0E3278EB, 0x4BF2, 0x4810, {0x88, 0x0A, 0x86, 0x6D, 0xCB, 0x8E, 0x77, 0xE3}};
    virtual HRESULT AddSink(IWMWriterSink* sink) = 0;

protected:
    ~IWMWriterAdvanced() = default;
};

// reserved must be null.
HRESULT WMCreateWriter(IUnknown* reserved, IWMWriter** writer);
HRESULT WMCreateWriterFileSink(IWMWriterFileSink** sink);
HRESULT WMCreateProfileManager(IWMProfileManager** manager);

} // namespace win
