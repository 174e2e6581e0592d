// The reader callback: opened, started, ending statuses and samples, passed on to their CWmaMusic.
#include "wma/WmaCallback.h"

#include "wma/WmaMusic.h"

// Turns the runtime's reports into calls on the CWmaMusic that each report carries as its context.
// Status reports become an open result, the end of a conversion or a step of the clock; samples go
// to the sink, and a refusal there stops the reader; time reports keep the clock moving. In these
// three a null context is ignored. The remaining methods only answer that they accept or do not
// implement the request.
CWmaCallback WmaReaderCallback;

using namespace win;

HRESULT CWmaCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    // Each interface has its own base subobject, so the pointer must be cast to the one asked for.
    // IUnknown is reachable through several bases, and COM wants the same pointer for it each
    // time, hence the fixed choice.
    if (iid == IUnknown::Iid || iid == IWMStatusCallback::Iid || iid == IWMReaderCallback::Iid) {
        *object = static_cast<IWMReaderCallback*>(this);
    } else if (iid == IWMReaderCallbackAdvanced::Iid) {
        *object = static_cast<IWMReaderCallbackAdvanced*>(this);
    } else if (iid == IWMReaderAllocatorEx::Iid) {
        *object = static_cast<IWMReaderAllocatorEx*>(this);
    } else if (iid == IWMCredentialCallback::Iid) {
        *object = static_cast<IWMCredentialCallback*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The object is static: references are not counted.
ULONG CWmaCallback::AddRef() {
    return 1;
}
ULONG CWmaCallback::Release() {
    return 1;
}

HRESULT CWmaCallback::OnStatus(WMT_STATUS status, HRESULT result, WMT_ATTR_DATATYPE, BYTE*, void* context) {
    auto* music = static_cast<CWmaMusic*>(context);
    if (music == nullptr) {
        return S_OK;
    }
    switch (status) {
    case WMT_OPENED:
    // A source switch also brings the result of an open, so it wakes OpenReader in the same way.
    case WMT_SOURCE_SWITCH:
        music->OnOpened(result);
        break;
    // More than one of these can arrive for one conversion; OnConversionEnded acts on the first
    // and ignores the rest.
    case WMT_EOF:
    case WMT_STOPPED:
    case WMT_CLOSED:
        music->OnConversionEnded();
        break;
    case WMT_STARTED:
        // The first push of the clock: on a user-provided clock the reader waits to be told the
        // time. Each OnTime report then causes the next push.
        music->AdvanceUserClock();
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CWmaCallback::OnSample(DWORD outputNumber, QWORD, QWORD, DWORD, INSSBuffer* sample, void* context) {
    auto* music = static_cast<CWmaMusic*>(context);
    if (music == nullptr) {
        return S_OK;
    }
    // Called before the output is checked, so a sample of any output puts the clock back to small
    // steps.
    music->OnSampleArrived();
    if (outputNumber != static_cast<DWORD>(music->AudioOutput)) {
        return S_OK;
    }
    BYTE* buffer = nullptr;
    DWORD length = 0;
    if (sample == nullptr || FAILED(sample->GetBufferAndLength(&buffer, &length))) {
        return E_UNEXPECTED;
    }
    // Stopping does not close the sink here; that follows from the ending status which the stop
    // brings about.
    if (music->Sink != nullptr && music->Sink->WriteSamples(buffer, length) == FALSE) {
        music->CancelConvert();
    }
    return S_OK;
}

HRESULT CWmaCallback::OnTime(QWORD, void* context) {
    if (context != nullptr) {
        static_cast<CWmaMusic*>(context)->AdvanceUserClock();
    }
    return S_OK;
}

// Compressed samples, stream selections and output changes play no part in the conversion, so
// these reports are accepted and dropped.
HRESULT CWmaCallback::OnStreamSample(WORD, QWORD, QWORD, DWORD, INSSBuffer*, void*) {
    return S_OK;
}
HRESULT CWmaCallback::OnStreamSelection(WORD, WORD*, WMT_STREAM_SELECTION*, void*) {
    return S_OK;
}
HRESULT CWmaCallback::OnOutputPropsChanged(DWORD, WM_MEDIA_TYPE*, void*) {
    return S_OK;
}

// The runtime allocates the sample buffers itself.
HRESULT CWmaCallback::AllocateForStream(WORD, DWORD, INSSBuffer**, void*) {
    return E_NOTIMPL;
}
HRESULT CWmaCallback::AllocateForOutput(DWORD, DWORD, INSSBuffer**, void*) {
    return E_NOTIMPL;
}
HRESULT CWmaCallback::AllocateForStreamEx(WORD, DWORD, INSSBuffer**, DWORD, QWORD, QWORD, void*) {
    return E_NOTIMPL;
}
HRESULT CWmaCallback::AllocateForOutputEx(DWORD, DWORD, INSSBuffer**, DWORD, QWORD, QWORD, void*) {
    return E_NOTIMPL;
}

// No credentials are offered, so a source that demands a login is not opened through this
// callback.
HRESULT CWmaCallback::AcquireCredentials(WCHAR*, WCHAR*, WCHAR*, DWORD, WCHAR*, DWORD, HRESULT, DWORD*) {
    return E_NOTIMPL;
}
