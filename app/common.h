// Shared tables and conversions of the program: file type names, genre names, digit strings.
#pragma once

#include "record/Id3GenreNames.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

// The platform's conversion error; its message is shown with a full stop added.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Index = file type number; entries 0 to 2 are the record types WAV, MP3, WMA.
extern const std::array<const char*, 8> FileTypeNames;

// Index = genre number 0 to 125: the ID3v1 list and its common extension, spelled as that list has them.
inline constexpr std::span<const char* const, kId3v1GenreCount> GenreNames{Id3GenreNames.data(),
                                                                           kId3v1GenreCount};

// -1 for an empty text or one with a character outside 0 to 9; else its decimal value (leading zeros
// allowed). Throws EConvertError "'<text>' is not a valid integer value" beyond 2147483647.
std::int32_t DigitsToInt(const QString& Text);

// The conversion error's text for a value that is not an integer.
QString NotAnIntegerMessage(const QString& Text);
