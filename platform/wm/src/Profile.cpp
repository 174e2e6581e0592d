// Profiles: streams are added as copies of configurations made by this runtime.
#include "Profile.h"

namespace win::wm {

// Builds up the list of streams that the writer takes. A caller gets a configuration from
// CreateNewStream, completes it and hands it to AddStream, which checks it and stores its settings
// by value.
HRESULT Profile::SetName(const WCHAR* name) {
    if (name == nullptr) {
        return E_POINTER;
    }
    Name = name;
    return S_OK;
}

HRESULT Profile::CreateNewStream(REFGUID streamType, IWMStreamConfig** config) {
    if (!(streamType == WMMEDIATYPE_Audio)) {
        return E_INVALIDARG; // the writer encodes audio only
    }
    StreamSettings settings;
    settings.streamType = streamType;
    settings.mediaType.majorType = streamType;
    return HandOut<IWMStreamConfig>(new StreamConfig(std::move(settings)), config);
}

HRESULT Profile::AddStream(IWMStreamConfig* config) {
    const auto* ours = dynamic_cast<StreamConfig*>(config);
    if (ours == nullptr) {
        return E_INVALIDARG;
    }
    // Settings fresh from CreateNewStream have no format block, so they are refused until a media
    // type is set.
    const StreamSettings& settings = ours->Get();
    if (settings.streamNumber == 0 || settings.mediaType.format.empty()) {
        return E_INVALIDARG;
    }
    // Stream numbers are unique within a profile: a second stream numbered 1 is refused and the
    // list stays as it was.
    for (const auto& existing : StreamList) {
        if (existing.streamNumber == settings.streamNumber) {
            return E_INVALIDARG;
        }
    }
    StreamList.push_back(settings);
    return S_OK;
}

} // namespace win::wm
