// Media properties of a reader output.
#include "MediaProps.h"

namespace win::wm {

// Passes the interface's calls to the object's own Type, and also answers queries for the base
// IWMMediaProps, which ComObject's lookup over IWMOutputMediaProps would miss.
HRESULT MediaProps::GetType(GUID* majorType) {
    return Type.MajorTypeTo(majorType);
}

HRESULT MediaProps::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) {
    return Type.CopyTo(type, size);
}

HRESULT MediaProps::SetMediaType(const WM_MEDIA_TYPE* type) {
    return Type.Assign(type);
}

void* MediaProps::FindInterface(REFIID iid) {
    if (iid == IWMMediaProps::Iid) {
        return static_cast<IWMMediaProps*>(this);
    }
    return ComObject::FindInterface(iid);
}

} // namespace win::wm
