// Helpers of the ID3 tag tests: the tag read and written through CMp3Music, and mutagen as the
// independent tagger and reader (MutagenTags.py beside this file).
#pragma once

#include "Mp3TestSupport.h"
#include "core/Music.h"

#include <string>
#include <vector>

namespace mp3test {

// A short recording made by the engine's writer, without a tag.
std::string MakeMp3(const TempFolder& dir, const std::string& name = "tags.mp3");

void WriteTag(const std::string& file, const TTagInfo& tag);
TTagInfo ReadTag(const std::string& file);
void ExpectTag(const TTagInfo& actual, const TTagInfo& expected);

// mutagen puts a new ID3v2 tag of this version (3 or 4) on the file; frames as "TIT2=text" (see the script).
void MutagenMake(const std::string& file, int version, const std::vector<std::string>& frames);
// The tag's version and frames as mutagen lists them, one a line, sorted: "version=2.3", "TIT2=text".
std::vector<std::string> MutagenList(const std::string& file);

// The 128 bytes of the ID3v1 tag at the end of the file, or an empty text when there is none.
std::string Id3v1Bytes(const std::string& file);

} // namespace mp3test
