// IWMStreamConfig with its IWMMediaProps: one stream of a profile, or one format of the codec list.
#pragma once

#include "ComObject.h"
#include "MediaType.h"
#include "win/WmWriter.h"

#include <string>

namespace win::wm {

// Keeps one stream's settings as a plain value and wraps them in a COM object that edits its own
// member. The settings come in whole through the constructor, change through the interface's
// setters and are read back through Get().
struct StreamSettings {
    GUID streamType{};
    // SetStreamNumber refuses 0, so a 0 here means that no valid number has been given yet.
    WORD streamNumber = 0;
    std::u16string name;
    std::u16string connectionName;
    DWORD bitrate = 0; // bit/s
    MediaType mediaType;
};

class StreamConfig final : public ComObject<IWMStreamConfig, IWMMediaProps> {
public:
    explicit StreamConfig(StreamSettings settings) : Settings(std::move(settings)) {}

    HRESULT SetStreamNumber(WORD streamNumber) override;
    HRESULT SetStreamName(const WCHAR* name) override;
    HRESULT SetConnectionName(const WCHAR* name) override;
    HRESULT SetBitrate(DWORD bitsPerSecond) override;
    HRESULT GetType(GUID* majorType) override;
    HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override;
    HRESULT SetMediaType(const WM_MEDIA_TYPE* type) override;

    // Refers to the live member: later setter calls show through it, and it is valid only as long
    // as the object. Copy it to keep a snapshot.
    const StreamSettings& Get() const { return Settings; }

private:
    StreamSettings Settings;
};

} // namespace win::wm
