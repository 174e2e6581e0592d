// Where an MP3 file's tags lie and how new tag bytes replace them: in place when the new ID3v2 tag is as
// long as the old one, else through a copy that replaces the file only once it is complete, so that a
// failed write (a full disk) leaves the file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class COutputFile;

// The bytes that the tags take: the ID3v2 tag at the start (0 when none), the ID3v1 tag at the end.
struct TTagLayout {
    std::uint64_t Id3v2Bytes = 0;
    bool HasId3v1 = false;
    std::uint64_t Length = 0; // of the whole file
};

// Decimal text as the shell's StrToIntExA reads it: leading blanks, an optional sign, then digits up to the
// first other character; 32-bit arithmetic. Nothing when no digit follows.
std::optional<std::int32_t> ParseDecimal(const std::string& text);

// The system's text for why the file cannot be opened with these flags (O_RDONLY, O_RDWR), or nothing when
// it can; a folder cannot.
std::optional<std::string> FileProblem(const std::string& fileName, int flags);

// Whether MPEG audio frames lie in [from, to): a frame header followed by another one, or by the end.
bool HoldsMpegAudio(const COutputFile& file, std::uint64_t from, std::uint64_t to);

// Replaces the file's tags by id3v2 and id3v1 (128 bytes), keeping everything between them. Throws
// CFileError when a step fails.
void WriteTagsBack(const std::string& fileName, COutputFile& file, const TTagLayout& layout,
                   std::string_view id3v2, std::string_view id3v1);
