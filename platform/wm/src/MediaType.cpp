// Media types: copying in and out of the runtime's structures.
#include "MediaType.h"

#include "win/WaveFormat.h"

#include <cstring>

namespace win::wm {
namespace {

// WAVEFORMATEX as stored: 18 bytes, without the structure's trailing padding.
constexpr std::size_t WaveFormatBytes = 18;

} // namespace

// The format block is copied into the value's own vector, so the result does not depend on the
// caller's buffer afterwards. A null pbFormat leaves the block empty whatever cbFormat says, and
// pUnk is not carried over.
MediaType MediaType::From(const WM_MEDIA_TYPE& type) {
    MediaType copy;
    copy.majorType = type.majortype;
    copy.subtype = type.subtype;
    copy.fixedSizeSamples = type.bFixedSizeSamples != FALSE;
    copy.temporalCompression = type.bTemporalCompression != FALSE;
    copy.sampleSize = type.lSampleSize;
    copy.formatType = type.formattype;
    if (type.pbFormat != nullptr) {
        copy.format.assign(type.pbFormat, type.pbFormat + type.cbFormat);
    }
    return copy;
}

HRESULT MediaType::MajorTypeTo(GUID* type) const {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = majorType;
    return S_OK;
}

// A null type leaves the current value as it was; otherwise each field is replaced, the format
// block included.
HRESULT MediaType::Assign(const WM_MEDIA_TYPE* type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *this = From(*type);
    return S_OK;
}

HRESULT MediaType::CopyTo(WM_MEDIA_TYPE* type, DWORD* size) const {
    if (size == nullptr) {
        return E_POINTER;
    }
    const DWORD needed = static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + format.size());
    if (type == nullptr) {
        *size = needed;
        return S_OK;
    }
    // On a fetch *size is only read, as the room the caller has. For a type from PcmMediaType that
    // must be at least sizeof(WM_MEDIA_TYPE) + 18.
    if (*size < needed) {
        return E_INVALIDARG;
    }
    type->majortype = majorType;
    type->subtype = subtype;
    type->bFixedSizeSamples = fixedSizeSamples ? TRUE : FALSE;
    type->bTemporalCompression = temporalCompression ? TRUE : FALSE;
    type->lSampleSize = sampleSize;
    type->formattype = formatType;
    type->pUnk = nullptr;
    type->cbFormat = static_cast<ULONG>(format.size());
    // The pointer leads to the bytes right behind the structure in the caller's own buffer, so it
    // holds only while that buffer stays in place.
    type->pbFormat = reinterpret_cast<BYTE*>(type + 1);
    if (!format.empty()) {
        std::memcpy(type->pbFormat, format.data(), format.size());
    }
    return S_OK;
}

MediaType PcmMediaType(WORD channels, DWORD sampleRate) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = channels;
    wave.nSamplesPerSec = sampleRate;
    wave.wBitsPerSample = 16;
    // Two bytes per sample and channel: stereo at 44100 Hz gives a block of 4 bytes and 176400
    // bytes per second.
    wave.nBlockAlign = static_cast<WORD>(channels * 2);
    wave.nAvgBytesPerSec = sampleRate * wave.nBlockAlign;
    MediaType type;
    type.majorType = WMMEDIATYPE_Audio;
    type.subtype = AudioSubtype(WAVE_FORMAT_PCM);
    type.fixedSizeSamples = true;
    type.sampleSize = wave.nBlockAlign;
    type.formatType = WMFORMAT_WaveFormatEx;
    type.format.resize(WaveFormatBytes);
    // cbSize is among the 18 bytes and is zero from the initialisation above, which marks the
    // block as having no extra bytes.
    std::memcpy(type.format.data(), &wave, WaveFormatBytes);
    return type;
}

} // namespace win::wm
