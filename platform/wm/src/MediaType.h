// A media type held by value, and its hand-out in the runtime's one-buffer form.
#pragma once

#include "win/WmTypes.h"

#include <vector>

namespace win::wm {

struct MediaType {
    GUID majorType{};
    GUID subtype{};
    bool fixedSizeSamples = false;
    bool temporalCompression = false;
    ULONG sampleSize = 0;
    GUID formatType{};
    std::vector<BYTE> format;

    static MediaType From(const WM_MEDIA_TYPE& type);
    // IWMMediaProps::GetType and SetMediaType on this value.
    HRESULT MajorTypeTo(GUID* type) const;
    HRESULT Assign(const WM_MEDIA_TYPE* type);
    // The size query (type null) and the fetch of IWMMediaProps::GetMediaType: the WM_MEDIA_TYPE followed by
    // its format block in one buffer of *size bytes.
    HRESULT CopyTo(WM_MEDIA_TYPE* type, DWORD* size) const;
};

// The format block of 16-bit PCM, as a WAVEFORMATEX with no extra bytes.
MediaType PcmMediaType(WORD channels, DWORD sampleRate);

} // namespace win::wm
