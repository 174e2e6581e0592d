// The profile manager and the codec list it offers.
#include "ProfileManager.h"

#include "CodecFormats.h"
#include "Profile.h"

namespace win::wm {
namespace {

// Hands out empty profiles and lists the audio formats on offer. A caller asks for the number of
// codecs, then for the number of formats of one codec, and fetches each format by index as a
// stream configuration ready to be numbered and added to a profile.
constexpr DWORD AudioCodecCount = 1;

} // namespace

HRESULT ProfileManager::CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) {
    if (version < WMT_VER_7_0) {
        return E_INVALIDARG;
    }
    return HandOut<IWMProfile>(new Profile(), profile);
}

// A type other than audio is no error here, just a count of 0; the two format calls refuse it.
HRESULT ProfileManager::GetCodecInfoCount(REFGUID type, DWORD* codecs) {
    if (codecs == nullptr) {
        return E_POINTER;
    }
    *codecs = type == WMMEDIATYPE_Audio ? AudioCodecCount : 0;
    return S_OK;
}

HRESULT ProfileManager::GetCodecFormatCount(REFGUID type, DWORD codecIndex, DWORD* formats) {
    if (formats == nullptr) {
        return E_POINTER;
    }
    if (!(type == WMMEDIATYPE_Audio) || codecIndex >= AudioCodecCount) {
        return E_INVALIDARG;
    }
    *formats = static_cast<DWORD>(WmaCodecFormats().size());
    return S_OK;
}

HRESULT ProfileManager::GetCodecFormat(REFGUID type, DWORD codecIndex, DWORD formatIndex,
                                       IWMStreamConfig** config) {
    const auto& formats = WmaCodecFormats();
    if (!(type == WMMEDIATYPE_Audio) || codecIndex >= AudioCodecCount || formatIndex >= formats.size()) {
        return E_INVALIDARG;
    }
    // The settings are a copy of the table entry, so changes to the configuration do not reach the
    // table. No stream number is set here, and Profile::AddStream refuses number 0.
    StreamSettings settings;
    settings.streamType = WMMEDIATYPE_Audio;
    settings.bitrate = formats[formatIndex].bitsPerSecond;
    settings.mediaType = formats[formatIndex].mediaType;
    return HandOut<IWMStreamConfig>(new StreamConfig(std::move(settings)), config);
}

} // namespace win::wm
