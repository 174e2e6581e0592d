// IWMHeaderInfo over a list of attributes: the reader's (read only) and the metadata editor's share it.
#pragma once

#include "AsfHeader.h"
#include "win/WmHeaderInfo.h"

#include <vector>

namespace win::wm {

// Only stream 0, the file's own attributes, has any. The calls mirror IWMHeaderInfo's.
class HeaderAttributes {
public:
    std::vector<AsfAttribute> List;

    HRESULT GetAttributeCount(WORD streamNumber, WORD* count) const;
    HRESULT GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) const;
    HRESULT GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value,
                               WORD* valueLength) const;
    // Replaces the attribute of that name or adds it at the end; a name has one value afterwards, also
    // where a file stored it twice or in another letter case (a writer that puts "Author" into both
    // description objects, or "title" beside "Title"). Texts of the content description ("Title",
    // "Author", ...) must be strings.
    HRESULT SetAttribute(WORD streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE type, const BYTE* value,
                         WORD valueLength);
    HRESULT DeleteAttribute(WORD streamNumber, WORD index);
};

} // namespace win::wm
