// ID3 tags through id3lib. id3lib keeps texts as Latin-1 and misreads the UTF-16 frames it can write, so
// texts beyond ASCII are stored as UTF-16 frames set up here and read back through ReadId3v2Text.
#include "mp3/Id3Tag.h"

#include "core/Utf8Text.h"
#include "mp3/Id3v2Text.h"
#include "record/Id3GenreNames.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <id3/misc_support.h>
#include <id3/tag.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using TextAdder = ID3_Frame* (*)(ID3_Tag*, const char*, bool);

struct TTextFrame {
    std::string TTagInfo::*Field;
    ID3_FrameID Id;
    const char* Name;    // in ID3v2.3 and 2.4
    const char* NameV22; // in ID3v2.2
    std::size_t MaxBytes;
    char* (*Get)(const ID3_Tag*);
    TextAdder Add; // null for the track, which is stored as a number
};

constexpr std::size_t kLongText = 255;
constexpr std::size_t kShortText = 19;

const TTextFrame kTextFrames[] = {
    {&TTagInfo::Title, ID3FID_TITLE, "TIT2", "TT2", kLongText, ID3_GetTitle, ID3_AddTitle},
    {&TTagInfo::Artist, ID3FID_LEADARTIST, "TPE1", "TP1", kLongText, ID3_GetArtist, ID3_AddArtist},
    {&TTagInfo::Album, ID3FID_ALBUM, "TALB", "TAL", kLongText, ID3_GetAlbum, ID3_AddAlbum},
    {&TTagInfo::Year, ID3FID_YEAR, "TYER", "TYE", kShortText, ID3_GetYear, ID3_AddYear},
    {&TTagInfo::Genre, ID3FID_CONTENTTYPE, "TCON", "TCO", kShortText, ID3_GetGenre,
     static_cast<TextAdder>(ID3_AddGenre)},
    {&TTagInfo::Track, ID3FID_TRACKNUM, "TRCK", "TRK", kShortText, ID3_GetTrack, nullptr},
};

struct Id3StringFree {
    void operator()(char* text) const { ID3_FreeString(text); }
};
using Id3String = std::unique_ptr<char, Id3StringFree>;

std::string SystemText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

// The system's text for why the file cannot be opened with these flags, or nothing when it can.
std::optional<std::string> FileProblem(const std::string& fileName, int flags) {
    const int descriptor = ::open(fileName.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) {
        return SystemText(errno);
    }
    struct stat status {};
    const bool isFolder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(descriptor);
    return isFolder ? std::optional<std::string>(SystemText(EISDIR)) : std::nullopt;
}

bool IsUnicode(const ID3_Frame* frame) {
    const ID3_Field* encoding = frame->GetField(ID3FN_TEXTENC);
    return encoding != nullptr && encoding->Get() != ID3TE_ISO8859_1;
}

// Decimal text as the shell's StrToIntExA reads it: leading blanks, an optional sign, then digits up to the
// first other character; 32-bit arithmetic. Nothing when no digit follows.
std::optional<std::int32_t> ParseDecimal(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') {
        ++at;
    }
    if (at >= text.size() || text[at] < '0' || text[at] > '9') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// id3lib writes a UTF-16 text with a little-endian byte order mark but each unit high byte first; handing it
// the units byte-swapped makes the stored text agree with its mark.
static_assert(std::endian::native == std::endian::little);

// The name of a genre stored as "(number)", or none. The number is asked for once: for a damaged frame,
// id3lib's genre text is not the same from one ask to the next.
const char* NumberedGenreName(const ID3_Tag& tag) {
    const std::size_t number = ID3_GetGenreNum(&tag);
    return number < kId3GenreCount ? Id3GenreNames[number] : nullptr;
}

void StoreUtf16(ID3_Frame* frame, const std::string& utf8) {
    frame->GetField(ID3FN_TEXTENC)->Set(ID3TE_UTF16);
    ID3_Field* field = frame->GetField(ID3FN_TEXT);
    field->SetEncoding(ID3TE_UTF16);
    std::vector<unicode_t> units;
    for (const char16_t unit : Utf8ToUtf16(utf8)) {
        units.push_back(static_cast<unicode_t>(unit >> 8 | unit << 8));
    }
    units.push_back(0);
    field->Set(units.data());
}

void StoreTrack(ID3_Tag& tag, const std::string& track) {
    // A track number must be positive: the tag editor sends "-1" for an empty track.
    const std::optional<std::int32_t> number = ParseDecimal(track);
    if (number && *number > 0 && *number % 256 != 0) {
        ID3_AddTrack(&tag, static_cast<uchar>(*number % 256), 0, true);
    } else {
        ID3_RemoveTracks(&tag);
    }
}

} // namespace

CId3Tag::CId3Tag() : Tag(std::make_unique<ID3_Tag>(nullptr)) {}

CId3Tag::~CId3Tag() = default;

bool CId3Tag::Read(const std::string& fileName, TTagInfo& tagInfo, std::string& errorText) {
    if (const auto problem = FileProblem(fileName, O_RDONLY)) {
        errorText = *problem;
        return false;
    }
    // A tag that id3lib cannot read safely is left out; the ID3v1 tag is still read.
    Tag->Link(fileName.c_str(), Id3libCanReadId3v2Tags(fileName) ? ID3TT_ID3 : ID3TT_ID3V1);
    for (const TTextFrame& text : kTextFrames) {
        const ID3_Frame* frame = Tag->Find(text.Id);
        std::string value;
        if (frame == nullptr) {
            // a text the tag lacks stays empty
        } else if (IsUnicode(frame)) {
            value = ReadId3v2Text(fileName, text.Name, text.NameV22).value_or("");
        } else if (const char* genre = text.Id == ID3FID_CONTENTTYPE ? NumberedGenreName(*Tag) : nullptr) {
            value = genre;
        } else {
            const Id3String stored(text.Get(Tag.get()));
            value = stored ? Latin1OrUtf8ToUtf8(stored.get()) : "";
        }
        tagInfo.*text.Field = CutUtf8(value, text.MaxBytes);
    }
    return true;
}

bool CId3Tag::Write(const std::string& fileName, const TTagInfo& tagInfo, std::string& errorText) {
    if (const auto problem = FileProblem(fileName, O_RDWR)) {
        errorText = *problem;
        return false;
    }
    // Rewriting a tag that id3lib cannot read would lose it.
    if (!Id3libCanReadId3v2Tags(fileName)) {
        errorText = "the ID3v2 tag cannot be read safely";
        return false;
    }
    Tag->Link(fileName.c_str(), ID3TT_ALL);
    std::vector<std::pair<const TTextFrame*, std::string>> beyondAscii;
    for (const TTextFrame& text : kTextFrames) {
        if (text.Add == nullptr) {
            StoreTrack(*Tag, tagInfo.Track);
            continue;
        }
        std::string value = tagInfo.*text.Field;
        if (value.empty()) {
            // id3lib keeps the frame; one stored as UTF-16 must be set again, since id3lib misread it.
            const ID3_Frame* frame = Tag->Find(text.Id);
            if (frame == nullptr || !IsUnicode(frame)) {
                continue;
            }
            value = ReadId3v2Text(fileName, text.Name, text.NameV22).value_or("");
        }
        text.Add(Tag.get(), Utf8ToLatin1(value).c_str(), true);
        if (!IsAscii(value)) {
            StoreUtf16(Tag->Find(text.Id), value);
            beyondAscii.emplace_back(&text, value);
        }
    }
    const auto update = [&](ID3_TagType types) {
        const bool changed = Tag->HasChanged();
        errno = 0;
        if (changed && Tag->Update(types) == 0) {
            errorText = SystemText(errno != 0 ? errno : EIO);
            return false;
        }
        return true;
    };
    if (beyondAscii.empty()) {
        return update(ID3TT_ID3);
    }
    // id3lib would render the ID3v1 tag from the UTF-16 frames and spoil them on the way: first the ID3v2
    // tag, then the ID3v1 tag from the Latin-1 forms.
    if (!update(ID3TT_ID3V2)) {
        return false;
    }
    for (const auto& [text, value] : beyondAscii) {
        text->Add(Tag.get(), Utf8ToLatin1(value).c_str(), true);
    }
    return update(ID3TT_ID3V1);
}
