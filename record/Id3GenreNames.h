// The genre names of ID3 genre numbers 0 to 147. The first 126 are the ID3v1 list with its common
// extension, spelled as that list has them; the program's and the WMA tag's genre lists are those 126.
#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t kId3GenreCount = 148;
constexpr std::size_t kId3v1GenreCount = 126;

extern const std::array<const char*, kId3GenreCount> Id3GenreNames;
