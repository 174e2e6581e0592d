// CId3Tag: the ID3 tag of one MP3 file, read into and written from the engine's six UTF-8 tag texts through
// id3lib. It is built with no file and linked to the file by its one read or write. GUI thread only.
#pragma once

#include "core/Music.h"

#include <memory>
#include <string>

class ID3_Tag;

class CId3Tag {
public:
    CId3Tag();
    ~CId3Tag();
    CId3Tag(const CId3Tag&) = delete;
    CId3Tag& operator=(const CId3Tag&) = delete;

    // Fills the six texts from the ID3v1 and ID3v2 tags, each cut to what its TSongInfo field holds; a text
    // the tag lacks comes back empty. False, with the system's text, when the file cannot be read.
    bool Read(const std::string& fileName, TTagInfo& tagInfo, std::string& errorText);
    // Writes an ID3v2 tag (UTF-16 for texts beyond ASCII) and an ID3v1 tag (what Latin-1 can hold). An empty
    // text leaves its frame as it is, except the track, whose frames an empty or non-positive text removes.
    // False, with a text for the failure, when the file cannot be written.
    bool Write(const std::string& fileName, const TTagInfo& tagInfo, std::string& errorText);

private:
    std::unique_ptr<ID3_Tag> Tag;
};
