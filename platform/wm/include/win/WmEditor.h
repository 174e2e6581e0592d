// The metadata editor: the typed attributes of a file's header, read and rewritten in place.
#pragma once

#include "win/WmHeaderInfo.h"

namespace win {

// Open reads the header; its IWMHeaderInfo edits a copy; Flush rewrites the file (through a new file in the
// same folder that replaces it, so a failure leaves the old file whole); Close drops what was not flushed.
class IWMMetadataEditor : public IUnknown {
public:
    static constexpr GUID Iid{0x763B4B42, 0xD6DB, 0x43C8, {0xB3, 0xDA, 0x94, 0x58, 0x64, 0xE4, 0xFA, 0xF5}};
    virtual HRESULT Open(const WCHAR* fileName) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT Flush() = 0;

protected:
    ~IWMMetadataEditor() = default;
};

HRESULT WMCreateEditor(IWMMetadataEditor** editor);

} // namespace win
