// The asynchronous reader: it opens a file, decodes its audio outputs to 16-bit interleaved PCM and reports
// everything to the caller's callback object from a delivery thread of its own.
#pragma once

#include "win/WmHeaderInfo.h"

namespace win {

enum WMT_STATUS : std::int32_t {
    WMT_ERROR = 0,
    WMT_OPENED = 1,
    WMT_EOF = 4,
    WMT_STARTED = 11,
    WMT_STOPPED = 12,
    WMT_CLOSED = 13,
    WMT_SOURCE_SWITCH = 22,
};

enum WMT_STREAM_SELECTION : std::int32_t {
    WMT_OFF = 0,
    WMT_CLEANPOINT_ONLY = 1,
    WMT_ON = 2,
};

class IWMStatusCallback : public IUnknown {
public:
    static constexpr GUID Iid{0x38C8668E, 0x88AD, 0x482B, {0x9F, 0x2F, 0x32, 0xC4, 0xBA, 0x50, 0x5B, 0x69}};
    virtual HRESULT OnStatus(WMT_STATUS status, HRESULT result, WMT_ATTR_DATATYPE type, BYTE* value,
                             void* context) = 0;

protected:
    ~IWMStatusCallback() = default;
};

class IWMReaderCallback : public IWMStatusCallback {
public:
    static constexpr GUID Iid{0xD34A5E1A, 0x94D9, 0x4D2D, {0x83, 0x34, 0x07, 0x00, 0x95, 0x76, 0x2C, 0xAE}};
    // time and duration in 100-ns units; the sample stays the reader's.
    virtual HRESULT OnSample(DWORD outputNumber, QWORD time, QWORD duration, DWORD flags, INSSBuffer* sample,
                             void* context) = 0;

protected:
    ~IWMReaderCallback() = default;
};

class IWMReaderCallbackAdvanced : public IUnknown {
public:
    static constexpr GUID Iid{0x10DB5AC9, 0x7929, 0x48D8, {0x83, 0xD5, 0x3B, 0xB9, 0x31, 0x6B, 0x5F, 0x3B}};
    virtual HRESULT OnStreamSample(WORD streamNumber, QWORD time, QWORD duration, DWORD flags,
                                   INSSBuffer* sample, void* context) = 0;
    // The reader has delivered everything up to time, the last time handed to DeliverTime.
    virtual HRESULT OnTime(QWORD time, void* context) = 0;
    virtual HRESULT OnStreamSelection(WORD streamCount, WORD* streamNumbers, WMT_STREAM_SELECTION* selections,
                                      void* context) = 0;
    virtual HRESULT OnOutputPropsChanged(DWORD outputNumber, WM_MEDIA_TYPE* mediaType, void* context) = 0;
    virtual HRESULT AllocateForStream(WORD streamNumber, DWORD size, INSSBuffer** buffer, void* context) = 0;
    virtual HRESULT AllocateForOutput(DWORD outputNumber, DWORD size, INSSBuffer** buffer, void* context) = 0;

protected:
    ~IWMReaderCallbackAdvanced() = default;
};

class IWMReaderAllocatorEx : public IUnknown {
public:
    static constexpr GUID Iid{0x648B8C53, 0xF27C, 0x4466, {0x8C, 0x22, 0x96, 0x6B, 0xE0, 0x70, 0xC2, 0x51}};
    virtual HRESULT AllocateForStreamEx(WORD streamNumber, DWORD size, INSSBuffer** buffer, DWORD flags,
                                        QWORD time, QWORD duration, void* context) = 0;
    virtual HRESULT AllocateForOutputEx(DWORD outputNumber, DWORD size, INSSBuffer** buffer, DWORD flags,
                                        QWORD time, QWORD duration, void* context) = 0;

protected:
    ~IWMReaderAllocatorEx() = default;
};

class IWMCredentialCallback : public IUnknown {
public:
    static constexpr GUID Iid{0x26317837, 0xDCFB, 0x4766, {0xBD, 0xAD, 0xD6, 0xB7, 0x8E, 0x3A, 0x27, 0xA5}};
    virtual HRESULT AcquireCredentials(WCHAR* realm, WCHAR* site, WCHAR* user, DWORD userSize,
                                       WCHAR* password, DWORD passwordSize, HRESULT status, DWORD* flags) = 0;

protected:
    ~IWMCredentialCallback() = default;
};

// Open reports WMT_OPENED; Start reports WMT_STARTED, then the samples, then WMT_EOF; Stop reports
// WMT_STOPPED. All reports come from the reader's delivery thread. Close waits for that thread: once it has
// returned, the callback is called no more.
class IWMReader : public IUnknown {
public:
    static constexpr GUID Iid{0xC550651B, 0x9001, 0x452B, {0x8C, 0x02, 0x48, 0x11, 0x34, 0xCE, 0xBC, 0x6C}};
    virtual HRESULT Open(const WCHAR* url, IWMReaderCallback* callback, void* context) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetOutputCount(DWORD* outputs) = 0;
    virtual HRESULT GetOutputProps(DWORD outputNumber, IWMOutputMediaProps** props) = 0;
    virtual HRESULT GetOutputFormatCount(DWORD outputNumber, DWORD* formats) = 0;
    virtual HRESULT GetOutputFormat(DWORD outputNumber, DWORD formatNumber, IWMOutputMediaProps** props) = 0;
    // start and duration in 100-ns units; duration 0 plays to the end. Only rate 1.0 is supported.
    virtual HRESULT Start(QWORD start, QWORD duration, float rate, void* context) = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~IWMReader() = default;
};

class IWMReaderAdvanced : public IUnknown {
public:
    static constexpr GUID Iid{0xA1AA6451, 0xE07E, 0x43B8, {0x93, 0x90, 0xD4, 0x5F, 0x6F, 0x74, 0xDE, 0xA6}};
    // With a user clock the reader delivers only samples before the last time given to DeliverTime, and
    // calls OnTime when it has reached it. Set it before Start.
    virtual HRESULT SetUserProvidedClock(BOOL userClock) = 0;
    virtual HRESULT DeliverTime(QWORD time) = 0;

protected:
    ~IWMReaderAdvanced() = default;
};

// reserved must be null and rights 0.
HRESULT WMCreateReader(IUnknown* reserved, DWORD rights, IWMReader** reader);

} // namespace win
