// The metadata editor: header in, attributes edited, header and unchanged data out through a new file.
#include "MetadataEditor.h"

#include "FileReplace.h"
#include "win/WideText.h"

#include <sys/stat.h>

namespace win::wm {

// Loads a file's header and attributes, lets the attributes be changed in memory and writes them
// back by replacing the file. An open File marks the editor as usable: the calls other than Open
// refuse to work without it, and a failed load closes it again. Flush joins a newly built header
// to the data bytes of the old file, then loads the result so that Header, File and the attribute
// list describe the same file.
HRESULT MetadataEditor::Load() {
    File.reset(std::fopen(Path.c_str(), "rb"));
    if (!File) {
        return WMERR_FILE_OPEN;
    }
    HRESULT result = ReadAsfHeader(File.get(), Header);
    if (SUCCEEDED(result)) {
        result = ParseAttributes(Header, Attributes.List);
    }
    if (FAILED(result)) {
        File.reset();
    }
    return result;
}

HRESULT MetadataEditor::Open(const WCHAR* fileName) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    // A second Open needs a Close first, so that pending edits are not dropped unnoticed. After a
    // failed Open no file is held and another may be tried.
    if (File) {
        return WMERR_INVALID_REQUEST;
    }
    Path = Utf16ToUtf8(fileName);
    return Load();
}

HRESULT MetadataEditor::Close() {
    if (!File) {
        return WMERR_INVALID_REQUEST;
    }
    // Edits that were not flushed are lost here; Close writes nothing.
    File.reset();
    Attributes.List.clear();
    return S_OK;
}

HRESULT MetadataEditor::Flush() {
    if (!File) {
        return WMERR_INVALID_REQUEST;
    }
    struct stat now {};
    // The sizes taken at load decide where the data starts and how much is copied, so a file of
    // another length must not be spliced with them.
    if (::fstat(fileno(File.get()), &now) != 0 ||
        static_cast<std::uint64_t>(now.st_size) != Header.fileSize) {
        return WMERR_INVALID_REQUEST; // the file changed since it was read
    }
    const std::uint64_t dataBytes = Header.fileSize - Header.size;
    // The work is done on a copy, so a failure below leaves Header matching the file that is still
    // open.
    AsfHeader updated = Header;
    if (const HRESULT stored = StoreAttributes(updated, Attributes.List); FAILED(stored)) {
        return stored; // nothing is written
    }
    // The header is serialized twice because it holds the file's total size, which depends on its
    // own length. With 1,000,000 data bytes and a header grown from 5,000 to 5,200 bytes, the
    // first pass yields 1,005,200 and the second writes it. SetFileSize must therefore not alter
    // the header's length.
    SetFileSize(updated, SerializeAsfHeader(updated).size() + dataBytes);
    const std::vector<std::uint8_t> head = SerializeAsfHeader(updated);
    const HRESULT replaced = ReplaceFile(Path, head, fileno(File.get()), Header.size, dataBytes);
    if (FAILED(replaced)) {
        return replaced;
    }
    // The old handle and Header.size belong to the replaced file. If this load fails, the editor
    // ends up closed although the new file has been written.
    return Load(); // the editor goes on with the new file
}

HRESULT MetadataEditor::GetAttributeCount(WORD streamNumber, WORD* count) {
    return File ? Attributes.GetAttributeCount(streamNumber, count) : WMERR_INVALID_REQUEST;
}

HRESULT MetadataEditor::GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                            WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) {
    return File ? Attributes.GetAttributeByIndex(index, streamNumber, name, nameLength, type, value,
                                                 valueLength)
                : WMERR_INVALID_REQUEST;
}

HRESULT MetadataEditor::GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type,
                                           BYTE* value, WORD* valueLength) {
    return File ? Attributes.GetAttributeByName(streamNumber, name, type, value, valueLength)
                : WMERR_INVALID_REQUEST;
}

// The change stays in the in-memory list until Flush.
HRESULT MetadataEditor::SetAttribute(WORD streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE type,
                                     const BYTE* value, WORD valueLength) {
    return File ? Attributes.SetAttribute(streamNumber, name, type, value, valueLength)
                : WMERR_INVALID_REQUEST;
}

HRESULT MetadataEditor::DeleteAttribute(WORD streamNumber, WORD index) {
    return File ? Attributes.DeleteAttribute(streamNumber, index) : WMERR_INVALID_REQUEST;
}

} // namespace win::wm
