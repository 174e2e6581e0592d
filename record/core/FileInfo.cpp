// CheckFileInfo, GetSongInfo and SetSongInfo: an object by the name's ending, one operation, released.
#include "core/FileInfo.h"

#include "core/MusicFactory.h"
#include "core/Utf8Text.h"

#include <cstring>

namespace {

template <std::size_t Size> void SetField(char (&field)[Size], const std::string& text) {
    CopyToField(field, Size, text);
}

template <std::size_t Size> std::string GetField(const char (&field)[Size]) {
    return FieldText(field, Size);
}

// The object whose tag a call reads or writes. None, with the call's result in *result, for a name that
// names no format (0), a WAV file (1: no tag) or a format this build cannot handle yet (1).
std::unique_ptr<CMusic> TagMusicFor(const char* fileName, const void* record, win::BOOL* result) {
    const std::int32_t recordType = RecordTypeOfName(fileName);
    *result = recordType >= 0 && record != nullptr ? win::TRUE : win::FALSE;
    if (*result == win::FALSE || recordType == RECORD_TYPE_WAV) {
        return nullptr;
    }
    return CreateMusicByType(recordType, fileName);
}

} // namespace

void CopyToField(char* field, std::size_t fieldSize, const std::string& text) {
    const std::string cut = CutUtf8(text, fieldSize - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

std::string FieldText(const char* field, std::size_t fieldSize) {
    return {field, strnlen(field, fieldSize)};
}

win::BOOL CheckMusicFile(const char* fileName, TMusicInfo* info) {
    const std::int32_t recordType = RecordTypeOfName(fileName);
    if (recordType < 0 || info == nullptr) {
        return win::FALSE;
    }
    const std::unique_ptr<CMusic> music = CreateMusicByType(recordType, fileName);
    if (music == nullptr) {
        return win::TRUE; // a format this build cannot read yet: nothing filled
    }
    info->RecordType = recordType;
    music->GetMusicInfo();
    info->SampleRate = music->MusicAttributes.SampleRate;
    info->Channels = music->MusicAttributes.Channels;
    info->BitRate = music->MusicAttributes.BitRate;
    info->Duration = static_cast<std::int32_t>(music->MusicAttributes.DurationMs & 0xFFFFFFFF);
    return win::TRUE;
}

win::BOOL ReadSongInfo(const char* fileName, TSongInfo* song) {
    win::BOOL result = win::FALSE;
    const std::unique_ptr<CMusic> music = TagMusicFor(fileName, song, &result);
    if (music == nullptr) {
        return result;
    }
    music->GetSongInfo();
    const TTagInfo& tag = music->MusicAttributes.TagInfo;
    SetField(song->Title, tag.Title);
    SetField(song->Artist, tag.Artist);
    SetField(song->Album, tag.Album);
    SetField(song->Year, tag.Year);
    SetField(song->Track, tag.Track);
    SetField(song->Genre, tag.Genre);
    return win::TRUE;
}

win::BOOL WriteSongInfo(const char* fileName, const TSongInfo* song) {
    win::BOOL result = win::FALSE;
    const std::unique_ptr<CMusic> music = TagMusicFor(fileName, song, &result);
    if (music == nullptr) {
        return result;
    }
    TTagInfo& tag = music->MusicAttributes.TagInfo;
    tag.Title = GetField(song->Title);
    tag.Artist = GetField(song->Artist);
    tag.Album = GetField(song->Album);
    tag.Year = GetField(song->Year);
    tag.Track = GetField(song->Track);
    tag.Genre = GetField(song->Genre);
    music->SetSongInfo();
    return win::TRUE;
}
