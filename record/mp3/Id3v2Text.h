// Reads one text frame of the ID3v2 tag at the start of a file as UTF-8, in any of the text encodings of
// ID3v2.2 to 2.4. id3lib misreads frames stored as UTF-16, so the tag code reads those here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// frameId is the four-letter name of v2.3 and v2.4 ("TIT2"), frameIdV22 the three-letter one of v2.2
// ("TT2"). Nothing when the file has no such frame or it cannot be read (compressed, encrypted, cut short).
std::optional<std::string> ReadId3v2Text(const std::string& fileName, std::string_view frameId,
                                         std::string_view frameIdV22);

// Whether id3lib can read the ID3v2 tags at the start of the file without overrunning its buffers or
// leaking: false for a tag where it could meet a compressed frame (it hands zlib a pointer to its 32-bit
// buffer size where zlib takes a 64-bit one) or whose extended header it misreads.
bool Id3libCanReadId3v2Tags(const std::string& fileName);
