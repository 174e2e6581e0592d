// IWMProfileManager with IWMCodecInfo: empty profiles, and one audio codec (WMA v2) with its formats.
#pragma once

#include "ComObject.h"
#include "win/WmWriter.h"

namespace win::wm {

class ProfileManager final : public ComObject<IWMProfileManager, IWMCodecInfo> {
public:
    HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) override;
    HRESULT GetCodecInfoCount(REFGUID type, DWORD* codecs) override;
    HRESULT GetCodecFormatCount(REFGUID type, DWORD codecIndex, DWORD* formats) override;
    HRESULT GetCodecFormat(REFGUID type, DWORD codecIndex, DWORD formatIndex,
                           IWMStreamConfig** config) override;
};

} // namespace win::wm
