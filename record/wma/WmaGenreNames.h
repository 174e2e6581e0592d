// The genre names of a WMA tag's numeric genre: the first 126 entries of the engine's one genre table.
#pragma once

#include "record/Id3GenreNames.h"

#include <span>

inline constexpr std::span<const char* const, kId3v1GenreCount> WmaGenreNames{Id3GenreNames.data(),
                                                                              kId3v1GenreCount};
