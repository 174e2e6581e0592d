// IWMMetadataEditor with IWMHeaderInfo: the header of one file, edited in memory and flushed on request.
// Used by one thread at a time.
#pragma once

#include "AsfHeader.h"
#include "ComObject.h"
#include "FilePtr.h"
#include "HeaderAttributes.h"
#include "win/WmEditor.h"

#include <string>

namespace win::wm {

class MetadataEditor final : public ComObject<IWMMetadataEditor, IWMHeaderInfo> {
public:
    HRESULT Open(const WCHAR* fileName) override;
    HRESULT Close() override;
    HRESULT Flush() override;

    HRESULT GetAttributeCount(WORD streamNumber, WORD* count) override;
    HRESULT GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) override;
    HRESULT GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value,
                               WORD* valueLength) override;
    HRESULT DeleteAttribute(WORD streamNumber, WORD index) override;
    HRESULT SetAttribute(WORD streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE type, const BYTE* value,
                         WORD valueLength) override;

private:
    HRESULT Load();

    std::string Path;
    FilePtr File; // open from Open to Close: the bytes after the header are copied from it
    AsfHeader Header;
    HeaderAttributes Attributes;
};

} // namespace win::wm
