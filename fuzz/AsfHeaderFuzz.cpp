// Our reading of an ASF header from outside: the header objects and the file properties, the attributes as
// the metadata editor hands them out, and the header as a tag write stores it again, which must read back
// with the same extended attributes.
#include "AsfHeader.h"
#include "FilePtr.h"
#include "FuzzInput.h"
#include "MetadataEditor.h"
#include "win/WideText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace win;
using namespace win::wm;

namespace {

// Every attribute by index and by name, with the size query first, as the engine reads a tag.
void ReadAttributes(IWMHeaderInfo& header) {
    WORD count = 0;
    Require(SUCCEEDED(header.GetAttributeCount(0, &count)));
    for (WORD index = 0; index < count; ++index) {
        WORD stream = 0;
        WORD nameLength = 0;
        WORD valueLength = 0;
        WMT_ATTR_DATATYPE type = WMT_TYPE_BINARY;
        Require(SUCCEEDED(
            header.GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr, &valueLength)));
        // Buffers of one byte more, as the engine's tag reader allocates them: never null, even for an
        // empty value.
        std::u16string name(nameLength, u'\0');
        std::vector<BYTE> value(valueLength + 1u);
        const WORD valueBytes = valueLength;
        Require(SUCCEEDED(header.GetAttributeByIndex(index, &stream, name.data(), &nameLength, &type,
                                                     value.data(), &valueLength)));
        Require(nameLength == name.size() && valueLength == valueBytes);
        WORD byNameLength = 0;
        if (SUCCEEDED(header.GetAttributeByName(&stream, name.c_str(), &type, nullptr, &byNameLength))) {
            std::vector<BYTE> byName(byNameLength + 1u);
            Require(SUCCEEDED(
                header.GetAttributeByName(&stream, name.c_str(), &type, byName.data(), &byNameLength)));
        }
    }
}

void ReadThroughEditor(const char* fileName) {
    IWMMetadataEditor* created = nullptr;
    Require(SUCCEEDED(WMCreateEditor(&created)));
    const ComPtr<IWMMetadataEditor> editor(created);
    if (FAILED(editor->Open(Utf8ToUtf16(fileName).c_str()))) {
        return;
    }
    const ComPtr<IWMHeaderInfo> header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    Require(header != nullptr);
    ReadAttributes(*header);
    Require(SUCCEEDED(editor->Close()));
}

std::vector<AsfAttribute> ExtendedOnly(std::vector<AsfAttribute> attributes) {
    std::erase_if(attributes,
                  [](const AsfAttribute& attribute) { return IsContentDescriptionName(attribute.name); });
    return attributes;
}

bool SameAttributes(const std::vector<AsfAttribute>& a, const std::vector<AsfAttribute>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const AsfAttribute& x, const AsfAttribute& y) {
                          return x.name == y.name && x.type == y.type && x.value == y.value;
                      });
}

// The header that a flush would write, read back from memory.
void CheckStoredAgain(const AsfHeader& header, const std::vector<AsfAttribute>& attributes) {
    AsfHeader updated = header;
    if (FAILED(StoreAttributes(updated, attributes))) {
        return; // a flush refuses to write them
    }
    std::vector<std::uint8_t> bytes = SerializeAsfHeader(updated);
    const FilePtr file(fmemopen(bytes.data(), bytes.size(), "rb"));
    Require(file != nullptr);
    AsfHeader again;
    std::vector<AsfAttribute> readAgain;
    Require(SUCCEEDED(ReadAsfHeader(file.get(), again)) && SUCCEEDED(ParseAttributes(again, readAgain)));
    Require(SameAttributes(ExtendedOnly(readAgain), ExtendedOnly(attributes)));
}

void ReadHeader(const char* fileName) {
    const FilePtr file(std::fopen(fileName, "rb"));
    Require(file != nullptr);
    AsfHeader header;
    if (FAILED(ReadAsfHeader(file.get(), header))) {
        return;
    }
    ParseFileProperties(header);
    std::vector<AsfAttribute> attributes;
    if (SUCCEEDED(ParseAttributes(header, attributes))) {
        CheckStoredAgain(header, attributes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".wma");
    ReadThroughEditor(input.Path());
    ReadHeader(input.Path());
    return 0;
}
