// The header object of an ASF file, object by object, and the typed attributes that its content
// description and extended content description objects hold.
#pragma once

#include "win/WmTypes.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::wm {

namespace asf {
constexpr GUID HeaderObject{0x75B22630, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID FilePropertiesObject{
    0x8CABDCA1, 0xA947, 0x11CF, {0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65}};
constexpr GUID ContentDescriptionObject{
    0x75B22633, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID ExtendedContentDescriptionObject{
    0xD2D0A440, 0xE307, 0x11D2, {0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50}};
constexpr std::size_t ObjectHeaderSize = 24; // identifier and 64-bit size
constexpr std::size_t HeaderPrefixSize = 30; // plus object count and two reserved bytes
} // namespace asf

struct AsfObject {
    GUID id;
    std::vector<std::uint8_t> body; // the bytes after the object's identifier and size
};

struct AsfHeader {
    std::vector<AsfObject> objects;
    std::uint8_t reserved1 = 0x01;
    std::uint8_t reserved2 = 0x02;
    std::uint64_t fileSize = 0; // of the file the header was read from
    std::uint64_t size = 0;     // bytes of the header object in that file

    AsfObject* Find(const GUID& id);
    const AsfObject* Find(const GUID& id) const;
};

// The fields of the file properties object that the runtime uses.
struct AsfFileProperties {
    std::uint64_t dataPackets;
    std::uint64_t playDuration100ns; // includes the preroll
    std::uint64_t prerollMs;
    std::uint32_t flags;
    std::uint32_t packetBytes;                          // of every data packet; 0 when they differ
    std::uint32_t maxBitrate;                           // bit/s
    static constexpr std::uint32_t BroadcastFlag = 0x1; // the durations are not valid
};

// Reads the header object at the start of file. WMERR_INVALID_FILE when the bytes are not a whole,
// consistent ASF header (sizes that leave the header or the file, too many objects, a header too large).
HRESULT ReadAsfHeader(std::FILE* file, AsfHeader& header);
std::vector<std::uint8_t> SerializeAsfHeader(const AsfHeader& header);

std::optional<AsfFileProperties> ParseFileProperties(const AsfHeader& header);
// Sets the file size field of the file properties object, if there is one.
void SetFileSize(AsfHeader& header, std::uint64_t fileSize);

struct AsfAttribute {
    std::u16string name;
    WMT_ATTR_DATATYPE type;
    std::vector<std::uint8_t> value; // as stored: strings are UTF-16LE with their zero characters
};

// The attributes of stream 0 in file order: the content description's present texts (Title, Author,
// Copyright, Description, Rating; an empty one counts as absent), then the extended descriptors.
// WMERR_INVALID_FILE when one of the two objects is damaged.
HRESULT ParseAttributes(const AsfHeader& header, std::vector<AsfAttribute>& attributes);
// Title, Author, Copyright, Description and Rating live in the content description object.
bool IsContentDescriptionName(std::u16string_view name);
// Whether an extended descriptor can store the name: with its zero character, its length in bytes fits the
// 16-bit length field.
bool FitsDescriptorName(std::u16string_view name);
// Puts attributes back into the two objects, replacing them (or adding them after the file properties).
// E_INVALIDARG, with the header unchanged, when the extended descriptors cannot hold them: a name that does
// not fit (a file may store one without its zero) or more than 65535 of them.
HRESULT StoreAttributes(AsfHeader& header, const std::vector<AsfAttribute>& attributes);

} // namespace win::wm
