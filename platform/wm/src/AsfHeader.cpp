// Reading, checking and writing the ASF header object and its attribute objects.
#include "AsfHeader.h"

#include "AsfBytes.h"

#include <array>

namespace win::wm {
namespace {

// A header larger than this is taken for a damaged one rather than read into memory.
constexpr std::uint64_t MaxHeaderSize = 64ull << 20;
// Counts and lengths of the attribute objects are 16-bit fields.
constexpr std::size_t MaxWordValue = 0xFFFF;

// Value types as the extended content description stores them, in the order of WMT_ATTR_DATATYPE's
// values 0 to 6: DWORD, string, bytes, Boolean, QWORD, WORD, GUID.
constexpr std::array<std::uint16_t, 7> StoredTypes{3, 0, 1, 2, 4, 5, 6};

// A type outside the table passes through as its plain number, as it does in TypeOfStored, so an
// unknown type read from a file goes back with the number it had. WMT_TYPE_DWORD (0) becomes 3 and
// WMT_TYPE_STRING (1) becomes 0.
std::uint16_t StoredType(WMT_ATTR_DATATYPE type) {
    const auto index = static_cast<std::size_t>(type);
    return index < StoredTypes.size() ? StoredTypes[index] : static_cast<std::uint16_t>(type);
}

// Searches StoredTypes backwards: stored 3 is found at index 0 and gives WMT_TYPE_DWORD, stored 0
// at index 1 gives WMT_TYPE_STRING.
WMT_ATTR_DATATYPE TypeOfStored(std::uint16_t stored) {
    for (std::size_t index = 0; index < StoredTypes.size(); ++index) {
        if (StoredTypes[index] == stored) {
            return static_cast<WMT_ATTR_DATATYPE>(index);
        }
    }
    return static_cast<WMT_ATTR_DATATYPE>(stored);
}

// The order is that of the length fields and texts in the object. Parsing and building both go by
// index, so reordering the names would attach texts to the wrong ones.
constexpr std::array<std::u16string_view, 5> ContentDescriptionNames{u"Title", u"Author", u"Copyright",
                                                                     u"Description", u"Rating"};

// Leaves the file at its start, where ReadAsfHeader goes on reading. A size that cannot be found
// counts as 0, which ReadAsfHeader then rejects because no header fits into it.
std::uint64_t FileSizeOf(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = std::ftell(file);
    std::rewind(file);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

// Names may be stored with or without terminating zeros. Dropping them lets names compare equal
// either way; BuildExtendedContentDescription adds exactly one back.
std::u16string NameWithoutZeros(std::u16string name) {
    while (!name.empty() && name.back() == u'\0') {
        name.pop_back();
    }
    return name;
}

// All five byte lengths come first, then the five texts in the same order, hence the two loops. On
// failure, attributes may already hold some entries.
HRESULT ParseContentDescription(const AsfObject& object, std::vector<AsfAttribute>& attributes) {
    ByteReader in(object.body);
    std::array<std::uint16_t, ContentDescriptionNames.size()> lengths{};
    for (auto& length : lengths) {
        length = in.Word();
    }
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        std::vector<std::uint8_t> value = in.Block(lengths[i]);
        if (lengths[i] > 0) {
            attributes.push_back(
                {std::u16string(ContentDescriptionNames[i]), WMT_TYPE_STRING, std::move(value)});
        }
    }
    return in.Failed() ? WMERR_INVALID_FILE : S_OK;
}

HRESULT ParseExtendedContentDescription(const AsfObject& object, std::vector<AsfAttribute>& attributes) {
    ByteReader in(object.body);
    const std::uint16_t count = in.Word();
    // The count comes from the file, so the loop also ends at the first failed read instead of
    // running through up to 65535 descriptors that are not there.
    for (std::uint16_t i = 0; i < count && !in.Failed(); ++i) {
        const std::uint16_t nameLength = in.Word();
        const std::vector<std::uint8_t> name = in.Block(nameLength);
        const WMT_ATTR_DATATYPE type = TypeOfStored(in.Word());
        const std::uint16_t valueLength = in.Word();
        std::vector<std::uint8_t> value = in.Block(valueLength);
        // Only a descriptor that was read whole is added.
        if (!in.Failed()) {
            attributes.push_back({NameWithoutZeros(FromUtf16Le(name)), type, std::move(value)});
        }
    }
    return in.Failed() ? WMERR_INVALID_FILE : S_OK;
}

// The pointers refer into attributes, so nothing is copied until the writing. A missing text gets
// length 0 and no bytes: with only a 10-byte Title the lengths are 10, 0, 0, 0, 0, followed by
// those 10 bytes.
AsfObject BuildContentDescription(const std::vector<AsfAttribute>& attributes) {
    std::array<const std::vector<std::uint8_t>*, ContentDescriptionNames.size()> values{};
    for (const auto& attribute : attributes) {
        for (std::size_t i = 0; i < ContentDescriptionNames.size(); ++i) {
            // The first of a name, as GetAttributeByName finds it.
            if (attribute.name == ContentDescriptionNames[i] && values[i] == nullptr) {
                values[i] = &attribute.value;
            }
        }
    }
    ByteWriter out;
    for (const auto* value : values) {
        out.Word(value != nullptr ? value->size() : 0);
    }
    for (const auto* value : values) {
        if (value != nullptr) {
            out.Bytes(*value);
        }
    }
    return {asf::ContentDescriptionObject, std::move(out.Result())};
}

AsfObject BuildExtendedContentDescription(const std::vector<AsfAttribute>& attributes) {
    ByteWriter out;
    std::size_t count = 0;
    // The count precedes the descriptors but is known only once the content description names have
    // been skipped, so the descriptors are gathered in a writer of their own.
    ByteWriter descriptors;
    for (const auto& attribute : attributes) {
        if (IsContentDescriptionName(attribute.name)) {
            continue;
        }
        std::u16string name = attribute.name + u'\0';
        // The length is in bytes and includes the zero: a name of 4 characters is stored as 10.
        descriptors.Word(name.size() * 2);
        descriptors.Bytes(ToUtf16Le(name));
        descriptors.Word(StoredType(attribute.type));
        descriptors.Word(attribute.value.size());
        descriptors.Bytes(attribute.value);
        ++count;
    }
    out.Word(count);
    out.Bytes(descriptors.Result());
    return {asf::ExtendedContentDescriptionObject, std::move(out.Result())};
}

// Replaces the object of that identifier, or adds it after the file properties.
void PutObject(AsfHeader& header, AsfObject object) {
    // Replacing in place keeps the order of the objects.
    if (AsfObject* existing = header.Find(object.id)) {
        *existing = std::move(object);
        return;
    }
    auto at = header.objects.begin();
    while (at != header.objects.end() && !(at->id == asf::FilePropertiesObject)) {
        ++at;
    }
    // Without file properties the object goes to the end. The insertion may move the other
    // objects, so pointers obtained from Find before it must not be used afterwards.
    header.objects.insert(at == header.objects.end() ? at : at + 1, std::move(object));
}

} // namespace

// The match is exact, including case. Both build functions use these names, so an attribute is
// written to one of the two objects and never to both.
bool IsContentDescriptionName(std::u16string_view name) {
    for (const auto known : ContentDescriptionNames) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

bool FitsDescriptorName(std::u16string_view name) {
    // The longest name that fits has 32766 characters: with its zero it takes 65534 bytes, while
    // one more character would make 65536.
    return (name.size() + 1) * sizeof(char16_t) <= MaxWordValue;
}

// Returns the first match. The pointer leads into objects and holds only until that vector
// changes.
AsfObject* AsfHeader::Find(const GUID& id) {
    for (auto& object : objects) {
        if (object.id == id) {
            return &object;
        }
    }
    return nullptr;
}

const AsfObject* AsfHeader::Find(const GUID& id) const {
    // The other overload modifies nothing, and the result becomes const again on return.
    return const_cast<AsfHeader*>(this)->Find(id);
}

HRESULT ReadAsfHeader(std::FILE* file, AsfHeader& header) {
    header = AsfHeader{};
    header.fileSize = FileSizeOf(file);
    std::array<std::uint8_t, asf::HeaderPrefixSize> prefix{};
    if (std::fread(prefix.data(), 1, prefix.size(), file) != prefix.size()) {
        return WMERR_INVALID_FILE;
    }
    ByteReader in(prefix);
    const GUID id = in.Guid();
    header.size = in.Qword();
    const std::uint32_t count = in.Dword();
    header.reserved1 = static_cast<std::uint8_t>(in.Read(1));
    header.reserved2 = static_cast<std::uint8_t>(in.Read(1));
    // These bounds come before the subtraction and the allocation below: a size under 30 would
    // wrap around to a huge one, and a damaged size could ask for far too much memory.
    if (!(id == asf::HeaderObject) || header.size < asf::HeaderPrefixSize || header.size > header.fileSize ||
        header.size > MaxHeaderSize) {
        return WMERR_INVALID_FILE;
    }
    std::vector<std::uint8_t> bytes(header.size - asf::HeaderPrefixSize);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        return WMERR_INVALID_FILE;
    }
    ByteReader objects(bytes);
    // Each object takes at least 24 bytes, so an excessive count runs out of bytes and fails.
    // Bytes after the last counted object are not kept.
    for (std::uint32_t i = 0; i < count; ++i) {
        const GUID objectId = objects.Guid();
        const std::uint64_t size = objects.Qword();
        // The minimum is tested first because the subtraction would wrap for a smaller size. An
        // object of size 34 needs 10 more bytes in the header.
        if (objects.Failed() || size < asf::ObjectHeaderSize ||
            size - asf::ObjectHeaderSize > objects.Left()) {
            return WMERR_INVALID_FILE;
        }
        header.objects.push_back({objectId, objects.Block(size - asf::ObjectHeaderSize)});
    }
    return S_OK;
}

std::vector<std::uint8_t> SerializeAsfHeader(const AsfHeader& header) {
    ByteWriter out;
    // The size is computed from the present objects, not taken from header.size, which still
    // describes the file that was read. Bodies of 80 and 10 bytes give 30 + 104 + 34 = 168.
    std::uint64_t size = asf::HeaderPrefixSize;
    for (const auto& object : header.objects) {
        size += asf::ObjectHeaderSize + object.body.size();
    }
    out.Guid(asf::HeaderObject);
    out.Qword(size);
    out.Dword(header.objects.size());
    out.Write(header.reserved1, 1);
    out.Write(header.reserved2, 1);
    for (const auto& object : header.objects) {
        out.Guid(object.id);
        out.Qword(asf::ObjectHeaderSize + object.body.size());
        out.Bytes(object.body);
    }
    return std::move(out.Result());
}

std::optional<AsfFileProperties> ParseFileProperties(const AsfHeader& header) {
    const AsfObject* object = header.Find(asf::FilePropertiesObject);
    if (object == nullptr) {
        return std::nullopt;
    }
    ByteReader in(object->body);
    // Fields that are not needed are still read, to move on to the next one.
    in.Guid();  // file identifier
    in.Qword(); // file size
    in.Qword(); // creation date
    AsfFileProperties properties{};
    properties.dataPackets = in.Qword();
    properties.playDuration100ns = in.Qword();
    in.Qword(); // send duration
    properties.prerollMs = in.Qword();
    properties.flags = in.Dword();
    const std::uint32_t minPacketBytes = in.Dword();
    // The minimum and maximum packet sizes are stored separately; only when they are equal is
    // there one size for all packets.
    properties.packetBytes = in.Dword() == minPacketBytes ? minPacketBytes : 0;
    properties.maxBitrate = in.Dword();
    if (in.Failed()) {
        return std::nullopt;
    }
    return properties;
}

void SetFileSize(AsfHeader& header, std::uint64_t fileSize) {
    constexpr std::size_t FileSizeOffset = 16; // after the file identifier
    AsfObject* object = header.Find(asf::FilePropertiesObject);
    if (object == nullptr || object->body.size() < FileSizeOffset + 8) {
        return;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        // Lowest byte first: for 0x1234, offset 16 gets 0x34 and offset 17 gets 0x12. The body
        // keeps its length, so the header's size does not change.
        object->body[FileSizeOffset + i] = static_cast<std::uint8_t>(fileSize >> (8 * i));
    }
}

// A header with neither object gives S_OK and an empty list. After a failure the list may hold
// what was read before the damage.
HRESULT ParseAttributes(const AsfHeader& header, std::vector<AsfAttribute>& attributes) {
    attributes.clear();
    HRESULT result = S_OK;
    if (const AsfObject* object = header.Find(asf::ContentDescriptionObject)) {
        result = ParseContentDescription(*object, attributes);
    }
    if (const AsfObject* object = header.Find(asf::ExtendedContentDescriptionObject);
        object && SUCCEEDED(result)) {
        result = ParseExtendedContentDescription(*object, attributes);
    }
    return result;
}

HRESULT StoreAttributes(AsfHeader& header, const std::vector<AsfAttribute>& attributes) {
    // Everything is checked before the first PutObject, since a failure after it would leave the
    // header half changed. The five content description names do not count towards the limit.
    std::size_t descriptors = 0;
    for (const auto& attribute : attributes) {
        if (!IsContentDescriptionName(attribute.name)) {
            if (!FitsDescriptorName(attribute.name)) {
                return E_INVALIDARG;
            }
            ++descriptors;
        }
    }
    if (descriptors > MaxWordValue) {
        return E_INVALIDARG;
    }
    // Both objects are written even when they hold nothing; otherwise attributes that were removed
    // from the list would survive in the old objects.
    PutObject(header, BuildContentDescription(attributes));
    PutObject(header, BuildExtendedContentDescription(attributes));
    return S_OK;
}

} // namespace win::wm
