// CWmaCallback: the one reader callback of the process. It has no data and counts no references; each
// report carries the CWmaMusic that it serves as its context. Runs on the runtime's delivery threads.
#pragma once

#include "win/WmReader.h"

// Gives the WMA reader a single object that answers for its four callback interfaces. Status,
// sample and time reports are the ones with an effect; each finds its CWmaMusic through the
// context pointer, so several readers can use the object at once without sharing state in it. That
// CWmaMusic must therefore stay alive until its reader has been closed.
class CWmaCallback final : public win::IWMReaderCallback,
                           public win::IWMReaderCallbackAdvanced,
                           public win::IWMReaderAllocatorEx,
                           public win::IWMCredentialCallback {
public:
    // Gives E_POINTER for a null target, and a null pointer with E_NOINTERFACE for an interface
    // not listed among the bases.
    win::HRESULT QueryInterface(win::REFIID iid, void** object) override;
    // Both counting methods return a constant 1, so a balance of calls never destroys the object.
    win::ULONG AddRef() override;
    win::ULONG Release() override;

    // The type and value of a status are not looked at; the result matters only for the opening
    // statuses.
    win::HRESULT OnStatus(win::WMT_STATUS status, win::HRESULT result, win::WMT_ATTR_DATATYPE type,
                          win::BYTE* value, void* context) override;
    // Returns S_OK even when the sink refuses the data, as the refusal is handled by stopping the
    // reader.
    win::HRESULT OnSample(win::DWORD outputNumber, win::QWORD time, win::QWORD duration, win::DWORD flags,
                          win::INSSBuffer* sample, void* context) override;

    win::HRESULT OnStreamSample(win::WORD streamNumber, win::QWORD time, win::QWORD duration,
                                win::DWORD flags, win::INSSBuffer* sample, void* context) override;
    // The time passed in is not used: the clock is advanced by the step that the CWmaMusic keeps.
    win::HRESULT OnTime(win::QWORD time, void* context) override;
    win::HRESULT OnStreamSelection(win::WORD streamCount, win::WORD* streamNumbers,
                                   win::WMT_STREAM_SELECTION* selections, void* context) override;
    win::HRESULT OnOutputPropsChanged(win::DWORD outputNumber, win::WM_MEDIA_TYPE* mediaType,
                                      void* context) override;
    // The four allocation methods decline, leaving the buffers to the runtime.
    win::HRESULT AllocateForStream(win::WORD streamNumber, win::DWORD size, win::INSSBuffer** buffer,
                                   void* context) override;
    win::HRESULT AllocateForOutput(win::DWORD outputNumber, win::DWORD size, win::INSSBuffer** buffer,
                                   void* context) override;

    win::HRESULT AllocateForStreamEx(win::WORD streamNumber, win::DWORD size, win::INSSBuffer** buffer,
                                     win::DWORD flags, win::QWORD time, win::QWORD duration,
                                     void* context) override;
    win::HRESULT AllocateForOutputEx(win::DWORD outputNumber, win::DWORD size, win::INSSBuffer** buffer,
                                     win::DWORD flags, win::QWORD time, win::QWORD duration,
                                     void* context) override;

    win::HRESULT AcquireCredentials(win::WCHAR* realm, win::WCHAR* site, win::WCHAR* user,
                                    win::DWORD userSize, win::WCHAR* password, win::DWORD passwordSize,
                                    win::HRESULT status, win::DWORD* flags) override;
};

// Lives from the library's load to its unload.
extern CWmaCallback WmaReaderCallback;
