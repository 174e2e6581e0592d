// WmaGenreNames shares the name strings of Id3GenreNames.
#include "WmaGenreNames.h"

const std::span<const char* const, kId3v1GenreCount> WmaGenreNames{Id3GenreNames.data(), kId3v1GenreCount};
