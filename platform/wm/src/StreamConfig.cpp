// A stream configuration: its numbers, names and media type.
#include "StreamConfig.h"

namespace win::wm {

// Edits the settings of one stream in place. The number and the names are checked before they are
// stored, so a refused call keeps the old value. Media type calls go on to MediaType, after a
// check here that the major type fits the stream.
HRESULT StreamConfig::SetStreamNumber(WORD streamNumber) {
    // ASF numbers streams 1 to 127.
    if (streamNumber == 0 || streamNumber > 127) {
        return E_INVALIDARG;
    }
    Settings.streamNumber = streamNumber;
    return S_OK;
}

HRESULT StreamConfig::SetStreamName(const WCHAR* name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    // Copies the text up to its terminating zero, so the caller's string need not outlive the
    // call. An empty string is accepted and clears the name.
    Settings.name = name;
    return S_OK;
}

HRESULT StreamConfig::SetConnectionName(const WCHAR* name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    Settings.connectionName = name;
    return S_OK;
}

// Takes any value, 0 included, and does not compare it with the media type.
HRESULT StreamConfig::SetBitrate(DWORD bitsPerSecond) {
    Settings.bitrate = bitsPerSecond;
    return S_OK;
}

HRESULT StreamConfig::GetType(GUID* majorType) {
    return Settings.mediaType.MajorTypeTo(majorType);
}

HRESULT StreamConfig::GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) {
    return Settings.mediaType.CopyTo(type, size);
}

HRESULT StreamConfig::SetMediaType(const WM_MEDIA_TYPE* type) {
    // The kind of stream is fixed at construction, so an audio stream cannot be given a video
    // type. Null skips this check and is left to Assign.
    if (type != nullptr && !(type->majortype == Settings.streamType)) {
        return E_INVALIDARG;
    }
    return Settings.mediaType.Assign(type);
}

} // namespace win::wm
