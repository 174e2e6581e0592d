// IWMOutputMediaProps: the media type of one reader output, handed out as a copy.
#pragma once

#include "ComObject.h"
#include "MediaType.h"
#include "win/WmHeaderInfo.h"

namespace win::wm {

class MediaProps final : public ComObject<IWMOutputMediaProps> {
public:
    explicit MediaProps(MediaType type) : Type(std::move(type)) {}

    HRESULT GetType(GUID* majorType) override;
    HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
    HRESULT SetMediaType(const WM_MEDIA_TYPE* type) override;

protected:
    void* FindInterface(REFIID iid) override;

private:
    MediaType Type;
};

} // namespace win::wm
