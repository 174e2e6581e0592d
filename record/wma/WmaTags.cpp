// CWmaMusic's tag: the six TagInfo texts as attributes of the file's header, through the metadata editor.
#include "core/Utf8Text.h"
#include "win/WideText.h"
#include "win/WmEditor.h"
#include "wma/WmaGenreNames.h"
#include "wma/WmaMusic.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>

using namespace win;

namespace {

// A string value holds its characters and two zero characters, and its length in bytes fits 16 bits.
constexpr std::size_t MaxStringUnits = 0xFFFF / 2 - 2;

enum class GenreMode { Text, Number };

std::uint64_t LittleEndian(const BYTE* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= std::uint64_t(bytes[i]) << (8 * i);
    }
    return value;
}

// A value shorter than its type leaves the text as it was.
void SetTextOfValue(WMT_ATTR_DATATYPE type, const std::vector<char16_t>& value, std::size_t bytes,
                    GenreMode mode, std::string& text) {
    const auto* raw = reinterpret_cast<const BYTE*>(value.data());
    char number[32];
    switch (type) {
    case WMT_TYPE_DWORD:
        if (bytes >= 4) {
            const auto dword = static_cast<std::uint32_t>(LittleEndian(raw, 4));
            if (mode == GenreMode::Number) {
                // A number past the table names no genre.
                if (dword < WmaGenreNames.size()) {
                    text = WmaGenreNames[dword];
                }
            } else {
                std::snprintf(number, sizeof number, "%" PRIu32, dword);
                text = number;
            }
        }
        break;
    case WMT_TYPE_STRING:
        // Unpaired surrogates read as U+FFFD: a tag text is always valid UTF-8.
        text = ::Utf16ToUtf8(std::u16string_view(value.data()));
        break;
    case WMT_TYPE_QWORD:
        if (bytes >= 8) {
            std::snprintf(number, sizeof number, "%" PRId64, static_cast<std::int64_t>(LittleEndian(raw, 8)));
            text = number;
        }
        break;
    case WMT_TYPE_WORD:
        if (bytes >= 2) {
            std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(LittleEndian(raw, 2)));
            text = number;
        }
        break;
    default:
        break;
    }
}

HRESULT ReadWmAttribute(IWMHeaderInfo& header, const char16_t* name, std::string& text, GenreMode mode) {
    WORD stream = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_BINARY;
    WORD length = 0;
    HRESULT result = header.GetAttributeByName(&stream, name, &type, nullptr, &length);
    if (FAILED(result)) {
        return result;
    }
    std::vector<char16_t> value(length / 2 + 1, u'\0');
    if (FAILED(result = header.GetAttributeByName(&stream, name, &type, reinterpret_cast<BYTE*>(value.data()),
                                                  &length))) {
        return result;
    }
    value[length / 2] = u'\0';
    SetTextOfValue(type, value, length, mode, text);
    return result;
}

HRESULT WriteWmAttribute(IWMHeaderInfo& header, const char16_t* name, const std::string& text) {
    // An invalid sequence is stored as U+FFFD: other readers refuse lone surrogates.
    std::u16string value(CutUtf16(::Utf8ToUtf16(text), MaxStringUnits));
    value.append(2, u'\0');
    return header.SetAttribute(0, name, WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(value.data()),
                               static_cast<WORD>(value.size() * sizeof(char16_t)));
}

HRESULT WriteNumber(IWMHeaderInfo& header, const char16_t* name, std::uint32_t number) {
    const BYTE bytes[4] = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return header.SetAttribute(0, name, WMT_TYPE_DWORD, bytes, sizeof bytes);
}

// Removes every attribute of that name.
void DeleteWmAttribute(IWMHeaderInfo& header, std::u16string_view name) {
    WORD count = 0;
    if (FAILED(header.GetAttributeCount(0, &count))) {
        return;
    }
    for (WORD index = count; index-- > 0;) {
        WORD stream = 0;
        WORD nameLength = 0;
        WORD valueLength = 0;
        WMT_ATTR_DATATYPE type = WMT_TYPE_BINARY;
        if (FAILED(header.GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr,
                                              &valueLength))) {
            continue;
        }
        std::u16string found(nameLength, u'\0');
        if (SUCCEEDED(header.GetAttributeByIndex(index, &stream, found.data(), &nameLength, &type, nullptr,
                                                 &valueLength)) &&
            std::u16string_view(found.c_str()) == name) {
            header.DeleteAttribute(0, index);
        }
    }
}

// The track number at the start of text: blanks skipped, an optional sign, digits up to the first other
// character; 0 without digits. None for a number that a 32-bit track cannot hold (a negative one, as the tag
// editor sends for an empty track, or one past 2^32 - 1): it is removed rather than stored wrapped.
std::optional<std::uint32_t> TrackNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    at += at < text.size() && (text[at] == '-' || text[at] == '+') ? 1 : 0;
    std::uint64_t number = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (number > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    if (negative && number != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

void ReadTags(IWMHeaderInfo& header, TTagInfo& tags) {
    // The second name is read only when the first attribute is absent.
    const auto readEither = [&header](const char16_t* first, const char16_t* second, std::string& text,
                                      GenreMode secondMode) {
        if (ReadWmAttribute(header, first, text, GenreMode::Text) == WMERR_ATTRIBUTE_NOT_FOUND) {
            ReadWmAttribute(header, second, text, secondMode);
        }
    };
    readEither(u"Title", u"WM/Title", tags.Title, GenreMode::Text);
    readEither(u"Author", u"WM/AlbumArtist", tags.Artist, GenreMode::Text);
    ReadWmAttribute(header, u"WM/AlbumTitle", tags.Album, GenreMode::Text);
    ReadWmAttribute(header, u"WM/TrackNumber", tags.Track, GenreMode::Text);
    ReadWmAttribute(header, u"WM/Year", tags.Year, GenreMode::Text);
    readEither(u"WM/Genre", u"WM/GenreID", tags.Genre, GenreMode::Number);
}

void WriteTags(IWMHeaderInfo& header, const TTagInfo& tags) {
    WriteWmAttribute(header, u"Title", tags.Title);
    WriteWmAttribute(header, u"Author", tags.Artist);
    WriteWmAttribute(header, u"WM/Title", tags.Title);
    WriteWmAttribute(header, u"WM/AlbumArtist", tags.Artist);
    WriteWmAttribute(header, u"WM/AlbumTitle", tags.Album);
    if (const std::optional<std::uint32_t> track = TrackNumber(tags.Track)) {
        WriteNumber(header, u"WM/TrackNumber", *track);
    } else {
        DeleteWmAttribute(header, u"WM/TrackNumber");
    }
    WriteWmAttribute(header, u"WM/Year", tags.Year);
    WriteWmAttribute(header, u"WM/Genre", tags.Genre);
    for (std::size_t genre = 0; genre < WmaGenreNames.size(); ++genre) {
        if (tags.Genre == WmaGenreNames[genre]) {
            WriteNumber(header, u"WM/GenreID", static_cast<std::uint32_t>(genre));
            break;
        }
    }
}

enum class Access { Read, Write };

BOOL CloseEditor(IWMMetadataEditor& editor, CWmaMusic& music, bool flushed) {
    if (FAILED(editor.Close()) || !flushed) {
        music.ReportError("Failed to Close Editor.");
        return FALSE;
    }
    return TRUE;
}

BOOL AccessTags(TTagInfo& tags, CWmaMusic& music, const std::u16string& name, Access access) {
    IWMMetadataEditor* created = nullptr;
    if (FAILED(WMCreateEditor(&created))) {
        music.ReportError("Failed to Create Editor.");
        return FALSE;
    }
    ComPtr<IWMMetadataEditor> editor(created);
    if (FAILED(editor->Open(name.c_str()))) {
        music.ReportError("Failed to Open file with Editor.");
        return FALSE;
    }
    ComPtr<IWMHeaderInfo> header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    if (!header) {
        music.ReportError("Failed to get WMHeader Info Interface.");
        return FALSE;
    }
    if (access == Access::Read) {
        ReadTags(*header, tags);
        return CloseEditor(*editor, music, true);
    }
    WriteTags(*header, tags);
    // A flush that fails has written nothing: that is reported as the close's failure, not passed over.
    const bool flushed = SUCCEEDED(editor->Flush());
    return CloseEditor(*editor, music, flushed);
}

} // namespace

BOOL CWmaMusic::GetSongInfo() {
    return AccessTags(MusicAttributes.TagInfo, *this, win::Utf8ToUtf16(FileName), Access::Read);
}

BOOL CWmaMusic::SetSongInfo() {
    const TTagInfo& tags = MusicAttributes.TagInfo;
    if (tags.Title.empty() && tags.Artist.empty() && tags.Album.empty() && tags.Track.empty() &&
        tags.Year.empty() && tags.Genre.empty()) {
        return TRUE;
    }
    return AccessTags(MusicAttributes.TagInfo, *this, win::Utf8ToUtf16(FileName), Access::Write);
}
