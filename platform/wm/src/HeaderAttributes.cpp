// Lookup and copy-out of header attributes with the runtime's size-query convention.
#include "HeaderAttributes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace win::wm {
namespace {

// A null buffer asks for the size; a buffer smaller than needed is refused.
HRESULT CopyOut(const void* source, std::size_t bytes, void* buffer, std::size_t bufferBytes) {
    // Succeeds without copying, as the callers have stored the needed size by now.
    if (buffer == nullptr) {
        return S_OK;
    }
    if (bufferBytes < bytes) {
        return E_INVALIDARG;
    }
    if (bytes > 0) { // an empty value has no storage to copy from
        std::memcpy(buffer, source, bytes);
    }
    return S_OK;
}

// Type and size are stored before the copy is tried, so a refused call still tells the caller what
// to allocate: a 6-byte value with room for 4 returns E_INVALIDARG and leaves 6 in valueLength.
HRESULT CopyValue(const AsfAttribute& attribute, WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) {
    if (type == nullptr || valueLength == nullptr) {
        return E_POINTER;
    }
    // valueLength carries the room in and the size out, so the room must be read before it is
    // overwritten.
    const WORD available = *valueLength;
    *type = attribute.type;
    *valueLength = static_cast<WORD>(attribute.value.size());
    return CopyOut(attribute.value.data(), attribute.value.size(), value, available);
}

// Folds only A to Z; other letters must match exactly. Names of different length never match,
// since both ends are given to std::equal.
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

} // namespace

// A stream other than 0 counts as having no attributes, not as an error. The count is capped at
// 65535 so that a longer list doesn't wrap around to a small number.
HRESULT HeaderAttributes::GetAttributeCount(WORD streamNumber, WORD* count) const {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = streamNumber == 0 ? static_cast<WORD>(std::min<std::size_t>(List.size(), 0xFFFF)) : 0;
    return S_OK;
}

HRESULT HeaderAttributes::GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                              WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) const {
    if (streamNumber == nullptr || nameLength == nullptr) {
        return E_POINTER;
    }
    if (*streamNumber != 0 || index >= List.size()) {
        return E_INVALIDARG;
    }
    const AsfAttribute& attribute = List[index];
    // Name lengths are in characters and include the terminating zero, unlike value lengths, which
    // are in bytes: "Title" needs a nameLength of 6, which is 12 bytes.
    const std::u16string withZero = attribute.name + u'\0';
    const WORD nameAvailable = *nameLength;
    *nameLength = static_cast<WORD>(withZero.size());
    const HRESULT named = CopyOut(withZero.data(), withZero.size() * sizeof(WCHAR), name,
                                  std::size_t(nameAvailable) * sizeof(WCHAR));
    // When the name doesn't fit, type and value length stay untouched, so the caller learns only
    // the name's size from this call.
    if (FAILED(named)) {
        return named;
    }
    return CopyValue(attribute, type, value, valueLength);
}

// The match is case-sensitive and the first one wins. A stream other than 0 ends in "not found",
// where the lookup by index reports an invalid argument.
HRESULT HeaderAttributes::GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type,
                                             BYTE* value, WORD* valueLength) const {
    if (streamNumber == nullptr || name == nullptr) {
        return E_POINTER;
    }
    if (*streamNumber == 0) {
        const std::u16string_view wanted(name);
        for (const auto& attribute : List) {
            if (attribute.name == wanted) {
                return CopyValue(attribute, type, value, valueLength);
            }
        }
    }
    return WMERR_ATTRIBUTE_NOT_FOUND;
}

HRESULT HeaderAttributes::SetAttribute(WORD streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE type,
                                       const BYTE* value, WORD valueLength) {
    // A null value is accepted with length 0 and stores an empty value.
    if (name == nullptr || (value == nullptr && valueLength > 0)) {
        return E_POINTER;
    }
    const std::u16string_view wanted(name);
    if (streamNumber != 0 || wanted.empty() ||
        (IsContentDescriptionName(wanted) && type != WMT_TYPE_STRING) || !FitsDescriptorName(wanted)) {
        return E_INVALIDARG;
    }
    // The value is copied before the list changes, so bytes that lie in a stored attribute are
    // still read intact.
    AsfAttribute attribute{std::u16string(wanted), type,
                           std::vector<std::uint8_t>(value, value + valueLength)};
    // Other readers match names without regard to case ("title" beside "Title"): whatever they could
    // take for this attribute goes, so that the new value is the one every reader finds.
    List.erase(std::remove_if(List.begin(), List.end(),
                              [wanted](const AsfAttribute& existing) {
                                  // Entries with the exact spelling are kept here, so that the
                                  // step below can overwrite the first of them in place and keep
                                  // its index.
                                  return existing.name != wanted &&
                                         SameNameIgnoringCase(existing.name, wanted);
                              }),
               List.end());
    // Searched only after the erase above, which would have invalidated the iterator.
    const auto first = std::find_if(
        List.begin(), List.end(), [wanted](const AsfAttribute& existing) { return existing.name == wanted; });
    // Also reached when only another spelling existed: setting "Title" over a lone "title" removes
    // that entry and adds the new one at the end.
    if (first == List.end()) {
        List.push_back(std::move(attribute));
        return S_OK;
    }
    *first = std::move(attribute);
    // Later duplicates go: with "Author" at 1 and 4, entry 1 has the new value and entry 4 is
    // removed.
    List.erase(std::remove_if(std::next(first), List.end(),
                              [wanted](const AsfAttribute& existing) { return existing.name == wanted; }),
               List.end());
    return S_OK;
}

// Later attributes move down by one, so a caller that deletes several by index should go from the
// highest to the lowest.
HRESULT HeaderAttributes::DeleteAttribute(WORD streamNumber, WORD index) {
    if (streamNumber != 0 || index >= List.size()) {
        return E_INVALIDARG;
    }
    List.erase(List.begin() + index);
    return S_OK;
}

} // namespace win::wm
