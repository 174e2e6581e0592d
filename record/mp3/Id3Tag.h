// CId3Tag: the ID3 tags of one MP3 file, read into and written from the engine's six UTF-8 tag texts. It
// holds nothing between calls: each read or write looks at the file afresh. GUI thread only.
#pragma once

#include "core/Music.h"

#include <string>

class CId3Tag {
public:
    // Fills the six texts from the ID3v2 tag at the start of the file, each text it lacks from the ID3v1
    // tag at the end, each cut to what its TSongInfo field holds; a text neither tag holds comes back
    // empty. False, with the system's text, when the file cannot be read.
    bool Read(const std::string& fileName, TTagInfo& tagInfo, std::string& errorText);
    // Sets the six texts in the ID3v2 tag, keeping its version and every other frame (a new tag is v2.3),
    // and writes an ID3v1 tag to match. An empty text leaves its frame as it is, except the track, whose
    // frame an empty, non-numeric or zero track removes. False, with a text for the failure, when the file
    // holds no MPEG audio, its ID3v2 tag is damaged, or the file cannot be written; the file is then as
    // it was.
    bool Write(const std::string& fileName, const TTagInfo& tagInfo, std::string& errorText);
};
