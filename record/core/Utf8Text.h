// UTF-8 texts of the engine against the narrower encodings of tags: cutting to a byte count without
// splitting a character, Latin-1 and UTF-16 in both directions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// At most maxBytes bytes of text, ending on a character boundary.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

bool IsAscii(std::string_view text);
bool IsValidUtf8(std::string_view text);

std::string Latin1ToUtf8(std::string_view latin1);
// Bytes of a text of unknown origin: kept when they are valid UTF-8, else taken as Latin-1.
std::string Latin1OrUtf8ToUtf8(std::string_view bytes);
// Characters outside Latin-1 become '?'; an invalid byte counts as one character.
std::string Utf8ToLatin1(std::string_view utf8);

std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
