// IWMProfile: a named set of stream configurations, as the writer takes it.
#pragma once

#include "ComObject.h"
#include "StreamConfig.h"

#include <string>
#include <vector>

namespace win::wm {

class Profile final : public ComObject<IWMProfile> {
public:
    HRESULT SetName(const WCHAR* name) override;
    HRESULT CreateNewStream(REFGUID streamType, IWMStreamConfig** config) override;
    HRESULT AddStream(IWMStreamConfig* config) override;

    const std::vector<StreamSettings>& Streams() const { return StreamList; }

private:
    std::u16string Name;
    std::vector<StreamSettings> StreamList;
};

} // namespace win::wm
