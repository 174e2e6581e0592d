// ID3 tags through TagLib's ID3v2 and ID3v1 tag classes. The engine finds the tags itself, the ID3v2 tag
// at the start of the file and the ID3v1 tag in its last 128 bytes: TagLib's MP3 file class would search
// the whole file, byte by byte, for a tag and for the audio.
#include "mp3/Id3Tag.h"

#include "core/Utf8Text.h"
#include "mp3/Id3TagFile.h"
#include "mp3/OutputFile.h"
#include "record/Id3GenreNames.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2extendedheader.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfile.h>
#include <taglib/tfilestream.h>

namespace {

namespace id3v2 = TagLib::ID3v2;
namespace id3v1 = TagLib::ID3v1;

constexpr std::size_t kLongText = 255;
constexpr std::size_t kShortText = 19;
constexpr long kId3v1Bytes = 128;

// The frames of the six texts; the year has a frame of its own in each version.
struct TTextFrame {
    std::string TTagInfo::*Field;
    const char* Id;
    std::size_t MaxBytes;
};
const TTextFrame kTitle{&TTagInfo::Title, "TIT2", kLongText};
const TTextFrame kArtist{&TTagInfo::Artist, "TPE1", kLongText};
const TTextFrame kAlbum{&TTagInfo::Album, "TALB", kLongText};
const TTextFrame kGenre{&TTagInfo::Genre, "TCON", kShortText};
const TTextFrame kTrack{&TTagInfo::Track, "TRCK", kShortText};
constexpr const char* kYearV23 = "TYER";
constexpr const char* kYearV24 = "TDRC";

// Keeps ID3v2.3 frames as they are stored. TagLib would give them their ID3v2.4 names, and a v2.3 tag
// written again would then lose the frames that v2.4 has no name for (RVAD, EQUA, TDAT, TIME, TSIZ) and a
// year shorter than four characters.
template <typename TMember> struct TFirstParameter;
template <typename TResult, typename TClass, typename TParameter>
struct TFirstParameter<TResult (TClass::*)(TParameter) const> {
    using Type = TParameter;
};

class CKeepingFrameFactory : public id3v2::FrameFactory {
public:
    CKeepingFrameFactory() = default;

protected:
    // TagLib lets only its own factory name the frame header's class; this takes it from the declaration.
    using THeaderPointer = TFirstParameter<decltype(&CKeepingFrameFactory::updateFrame)>::Type;

    bool updateFrame(THeaderPointer header) const override {
        return header->version() == 3 || FrameFactory::updateFrame(header);
    }
};
const CKeepingFrameFactory kFrameFactory;

// ID3v1 texts as the engine has always read them: UTF-8 when the bytes are valid UTF-8, else Latin-1; and
// written as Latin-1 with '?' for other characters.
class CId3v1Texts : public id3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        std::string bytes(data.data(), data.size());
        bytes.resize(std::min(bytes.find('\0'), bytes.find_last_not_of(' ') + 1));
        return {Latin1OrUtf8ToUtf8(bytes), TagLib::String::UTF8};
    }
    TagLib::ByteVector render(const TagLib::String& text) const override {
        const std::string latin1 = Utf8ToLatin1(text.to8Bit(true));
        return {latin1.data(), static_cast<unsigned int>(latin1.size())};
    }
};

// The file as TagLib's tag classes read it; the engine locates the tags.
class CTagSource : public TagLib::File {
public:
    explicit CTagSource(TagLib::IOStream* stream) : File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

struct TFoundTags {
    std::unique_ptr<TagLib::FileStream> Stream;
    std::unique_ptr<CTagSource> Source;
    // A copy of an ID3v2.3 tag without its extended header, whose size TagLib reads as v2.4 counts it.
    std::unique_ptr<TagLib::ByteVectorStream> Copy;
    std::unique_ptr<CTagSource> CopySource;
    CTagSource* Id3v2Source = nullptr; // what the ID3v2 tag was read from
    std::unique_ptr<id3v2::Tag> Id3v2;
    std::unique_ptr<id3v1::Tag> Id3v1;
    TTagLayout Layout;
};

bool Holds(CTagSource& source, long offset, const TagLib::ByteVector& text) {
    source.seek(offset);
    return source.readBlock(text.size()) == text;
}

// The tag's bytes with the extended header taken out, resynchronised.
TagLib::ByteVector WithoutExtendedHeader(const id3v2::Header& header, TagLib::ByteVector data) {
    if (header.unsynchronisation()) {
        data = id3v2::SynchData::decode(data);
    }
    const unsigned extendedBytes = data.size() >= 4 ? data.toUInt(0U, 4U, true) : 0;
    data = extendedBytes <= data.size() - 4 ? data.mid(extendedBytes + 4) : TagLib::ByteVector();
    TagLib::ByteVector bytes = id3v2::Header::fileIdentifier();
    bytes.append(TagLib::ByteVector("\x03\x00\x00", 3));
    bytes.append(id3v2::SynchData::fromUInt(data.size()));
    bytes.append(data);
    return bytes;
}

void FindId3v2(TFoundTags& tags) {
    CTagSource& source = *tags.Source;
    source.seek(0);
    const id3v2::Header header(source.readBlock(id3v2::Header::size()));
    if (header.majorVersion() == 3 && header.extendedHeader()) {
        tags.Copy = std::make_unique<TagLib::ByteVectorStream>(
            WithoutExtendedHeader(header, source.readBlock(header.tagSize())));
        tags.CopySource = std::make_unique<CTagSource>(tags.Copy.get());
        tags.Id3v2Source = tags.CopySource.get();
        tags.Layout.Id3v2Bytes = header.completeTagSize();
    } else {
        tags.Id3v2Source = &source;
    }
    tags.Id3v2 = std::make_unique<id3v2::Tag>(tags.Id3v2Source, 0, &kFrameFactory);
    if (!tags.Copy) {
        tags.Layout.Id3v2Bytes =
            tags.Id3v2->header()->completeTagSize(); // with the duplicate tags that follow
    }
    tags.Layout.Id3v2Bytes = std::min(tags.Layout.Id3v2Bytes, tags.Layout.Length);
}

TFoundTags FindTags(const std::string& fileName) {
    static const CId3v1Texts id3v1Texts;
    id3v1::Tag::setStringHandler(&id3v1Texts);
    TFoundTags tags;
    tags.Stream = std::make_unique<TagLib::FileStream>(fileName.c_str(), true);
    tags.Source = std::make_unique<CTagSource>(tags.Stream.get());
    CTagSource& source = *tags.Source;
    const long length = source.isOpen() ? source.length() : 0;
    tags.Layout.Length = static_cast<std::uint64_t>(std::max(length, 0L));
    if (length >= static_cast<long>(id3v2::Header::size()) &&
        Holds(source, 0, id3v2::Header::fileIdentifier())) {
        FindId3v2(tags);
    }
    const long id3v1At = length - kId3v1Bytes;
    if (id3v1At >= static_cast<long>(tags.Layout.Id3v2Bytes) && Holds(source, id3v1At, "TAG")) {
        tags.Id3v1 = std::make_unique<id3v1::Tag>(&source, id3v1At);
        tags.Layout.HasId3v1 = true;
    }
    return tags;
}

// Whether TagLib stopped reading the ID3v2 tag at a frame it could not read, which it would leave out of
// the tag it writes together with every frame after it.
bool StoppedEarly(CTagSource& source, const id3v2::Tag& tag) {
    source.seek(0);
    // The header as stored: TagLib counts the duplicate tags that may follow into its own.
    const id3v2::Header header(source.readBlock(id3v2::Header::size()));
    TagLib::ByteVector data = source.readBlock(header.tagSize());
    if (header.unsynchronisation() && header.majorVersion() <= 3) {
        data = id3v2::SynchData::decode(data);
    }
    std::size_t at = 0;
    if (header.extendedHeader() && tag.extendedHeader() != nullptr &&
        tag.extendedHeader()->size() <= data.size()) {
        at = tag.extendedHeader()->size();
    }
    const std::size_t end = data.size() - (header.footerPresent() && data.size() >= 10 ? 10 : 0);
    for (const id3v2::Frame* frame : tag.frameList()) {
        at += frame->size() + id3v2::Frame::headerSize(header.majorVersion());
    }
    if (at + id3v2::Header::size() >= end || data.at(static_cast<unsigned int>(at)) == 0) {
        return false; // read to the end, or to the padding
    }
    return !std::all_of(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(end),
                        [](char byte) { return static_cast<unsigned char>(byte) == 0xFF; });
}

std::string Utf8(const TagLib::String& text) {
    return text.to8Bit(true);
}

const id3v2::Frame* FirstFrame(const id3v2::Tag& tag, const char* id) {
    const auto found = tag.frameListMap().find(id);
    return found == tag.frameListMap().end() || found->second.isEmpty() ? nullptr : found->second.front();
}

// The first text of a text frame, or nothing when the tag has no such frame.
std::optional<std::string> FirstText(const id3v2::Tag& tag, const char* id) {
    const id3v2::Frame* frame = FirstFrame(tag, id);
    if (frame == nullptr) {
        return std::nullopt;
    }
    const auto* text = dynamic_cast<const id3v2::TextIdentificationFrame*>(frame);
    return text != nullptr && !text->fieldList().isEmpty() ? Utf8(text->fieldList().front())
                                                           : Utf8(frame->toString());
}

// The genre of a number: the table's name, or the number as a text of the tag's version.
std::string GenreOfNumber(unsigned number, int majorVersion) {
    if (number < kId3GenreCount) {
        return Id3GenreNames[number];
    }
    const std::string digits = std::to_string(number);
    return majorVersion == 4 ? digits : "(" + digits + ")";
}

// The genre text of an ID3v2 tag: TagLib hands a v2.3 "(17)" over as the number alone.
std::optional<std::string> Id3v2Genre(const id3v2::Tag& tag) {
    std::optional<std::string> genre = FirstText(tag, kGenre.Id);
    if (genre && !genre->empty() && genre->size() <= 3 &&
        std::all_of(genre->begin(), genre->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return GenreOfNumber(static_cast<unsigned>(std::stoi(*genre)),
                             static_cast<int>(tag.header()->majorVersion()));
    }
    return genre;
}

std::optional<std::string> Id3v2Field(const id3v2::Tag& tag, const TTextFrame& text) {
    return &text == &kGenre ? Id3v2Genre(tag) : FirstText(tag, text.Id);
}

std::optional<std::string> Id3v2Year(const id3v2::Tag& tag) {
    std::optional<std::string> year = FirstText(tag, kYearV24);
    return year ? year : FirstText(tag, kYearV23);
}

// The six texts of the ID3v1 tag; empty where it holds none.
TTagInfo Id3v1Fields(const id3v1::Tag& tag) {
    TTagInfo fields;
    fields.Title = Utf8(tag.title());
    fields.Artist = Utf8(tag.artist());
    fields.Album = Utf8(tag.album());
    fields.Year = tag.year() != 0 ? std::to_string(tag.year()) : "";
    fields.Track = tag.track() != 0 ? std::to_string(tag.track()) : "";
    fields.Genre = tag.genreNumber() != 255 ? GenreOfNumber(tag.genreNumber(), 3) : "";
    return fields;
}

// The six texts as the tags show them: the ID3v2 frame where there is one, else the ID3v1 field; whole.
TTagInfo ShownFields(const id3v2::Tag* tag2, const id3v1::Tag* tag1) {
    TTagInfo fields = tag1 != nullptr ? Id3v1Fields(*tag1) : TTagInfo{};
    if (tag2 != nullptr) {
        for (const TTextFrame* text : {&kTitle, &kArtist, &kAlbum, &kGenre, &kTrack}) {
            if (const auto value = Id3v2Field(*tag2, *text)) {
                fields.*text->Field = *value;
            }
        }
        if (const auto year = Id3v2Year(*tag2)) {
            fields.Year = *year;
        }
    }
    return fields;
}

void SetText(id3v2::Tag& tag, const char* id, const std::string& utf8) {
    const TagLib::String text(utf8, TagLib::String::UTF8);
    // TagLib stores a text that Latin-1 cannot hold as UTF-16 in v2.3 and as UTF-8 in v2.4.
    if (auto* frame =
            dynamic_cast<id3v2::TextIdentificationFrame*>(const_cast<id3v2::Frame*>(FirstFrame(tag, id)))) {
        frame->setText(text);
        return;
    }
    tag.removeFrames(id);
    auto frame = std::make_unique<id3v2::TextIdentificationFrame>(id, TagLib::String::Latin1);
    frame->setText(text);
    tag.addFrame(frame.release()); // the tag owns its frames
}

// The year goes into the version's own frame; a year stored in the other one moves there.
void StoreYear(id3v2::Tag& tag, std::string year, id3v2::Version version) {
    const char* own = version == id3v2::v4 ? kYearV24 : kYearV23;
    const char* other = version == id3v2::v4 ? kYearV23 : kYearV24;
    if (year.empty()) {
        if (FirstFrame(tag, own) != nullptr) {
            return;
        }
        year = FirstText(tag, other).value_or("");
        if (year.empty()) {
            return;
        }
    }
    SetText(tag, own, year);
    tag.removeFrames(other);
}

void StoreTrack(id3v2::Tag& tag, const std::string& track) {
    // A track number must be positive: the tag editor sends "-1" for an empty track.
    const std::optional<std::int32_t> number = ParseDecimal(track);
    if (number && *number > 0 && *number % 256 != 0) {
        SetText(tag, kTrack.Id, std::to_string(*number % 256));
    } else {
        tag.removeFrames(kTrack.Id);
    }
}

void StoreId3v2(id3v2::Tag& tag, const TTagInfo& tagInfo, id3v2::Version version) {
    for (const TTextFrame* text : {&kTitle, &kArtist, &kAlbum, &kGenre}) {
        if (const std::string& value = tagInfo.*text->Field; !value.empty()) {
            SetText(tag, text->Id, value);
        }
    }
    StoreTrack(tag, tagInfo.Track);
    StoreYear(tag, tagInfo.Year, version);
}

unsigned Id3v1GenreNumber(const std::string& genre) {
    const auto* found = std::find(Id3GenreNames.begin(), Id3GenreNames.end(), genre);
    return found != Id3GenreNames.end() ? static_cast<unsigned>(found - Id3GenreNames.begin()) : 255;
}

void StoreId3v1(id3v1::Tag& tag, const TTagInfo& fields) {
    tag.setTitle(TagLib::String(fields.Title, TagLib::String::UTF8));
    tag.setArtist(TagLib::String(fields.Artist, TagLib::String::UTF8));
    tag.setAlbum(TagLib::String(fields.Album, TagLib::String::UTF8));
    const std::int32_t year = ParseDecimal(fields.Year).value_or(0);
    tag.setYear(year > 0 && year <= 9999 ? static_cast<unsigned>(year) : 0);
    const std::int32_t track = ParseDecimal(fields.Track).value_or(0);
    tag.setTrack(track > 0 && track < 256 ? static_cast<unsigned>(track) : 0);
    tag.setGenreNumber(Id3v1GenreNumber(fields.Genre));
}

std::string_view Bytes(const TagLib::ByteVector& bytes) {
    return {bytes.data(), bytes.size()};
}

// Why the tags cannot be written, or nothing when they can.
std::optional<std::string> WriteProblem(const TFoundTags& tags, const COutputFile& file) {
    if (tags.Id3v2 && StoppedEarly(*tags.Id3v2Source, *tags.Id3v2)) {
        return "the ID3v2 tag is damaged";
    }
    const std::uint64_t audioEnd = tags.Layout.Length - (tags.Layout.HasId3v1 ? kId3v1Bytes : 0);
    if (!HoldsMpegAudio(file, tags.Layout.Id3v2Bytes, audioEnd)) {
        return "the file holds no MPEG audio";
    }
    return std::nullopt;
}

} // namespace

bool CId3Tag::Read(const std::string& fileName, TTagInfo& tagInfo, std::string& errorText) {
    if (const auto problem = FileProblem(fileName, O_RDONLY)) {
        errorText = *problem;
        return false;
    }
    const TFoundTags tags = FindTags(fileName);
    const TTagInfo fields = ShownFields(tags.Id3v2.get(), tags.Id3v1.get());
    for (const TTextFrame* text : {&kTitle, &kArtist, &kAlbum, &kGenre, &kTrack}) {
        tagInfo.*text->Field = CutUtf8(fields.*text->Field, text->MaxBytes);
    }
    tagInfo.Year = CutUtf8(fields.Year, kShortText);
    return true;
}

bool CId3Tag::Write(const std::string& fileName, const TTagInfo& tagInfo, std::string& errorText) {
    if (const auto problem = FileProblem(fileName, O_RDWR)) {
        errorText = *problem;
        return false;
    }
    try {
        COutputFile file;
        file.Open(fileName, COutputFile::TOpenMode::OpenExisting);
        TFoundTags tags = FindTags(fileName);
        if (const auto problem = WriteProblem(tags, file)) {
            errorText = *problem;
            return false;
        }
        const bool keepsVersion = tags.Id3v2 && tags.Id3v2->header()->majorVersion() == 4;
        const id3v2::Version version = keepsVersion ? id3v2::v4 : id3v2::v3;
        if (!tags.Id3v2) {
            // A new ID3v2 tag starts from what the ID3v1 tag holds.
            tags.Id3v2 = std::make_unique<id3v2::Tag>();
            if (tags.Id3v1) {
                StoreId3v2(*tags.Id3v2, Id3v1Fields(*tags.Id3v1), version);
                tags.Id3v2->setComment(tags.Id3v1->comment());
            }
        }
        StoreId3v2(*tags.Id3v2, tagInfo, version);
        if (!tags.Id3v1) {
            tags.Id3v1 = std::make_unique<id3v1::Tag>();
            tags.Id3v1->setComment(tags.Id3v2->comment());
        }
        TTagInfo shown = ShownFields(tags.Id3v2.get(), tags.Id3v1.get());
        shown.Track = FirstText(*tags.Id3v2, kTrack.Id).value_or(""); // a removed track goes from both tags
        StoreId3v1(*tags.Id3v1, shown);
        WriteTagsBack(fileName, file, tags.Layout, Bytes(tags.Id3v2->render(version)),
                      Bytes(tags.Id3v1->render()));
    } catch (const CFileError& error) {
        errorText = error.what();
        return false;
    }
    return true;
}
