// The one place where a record type or a file name's ending becomes an audio object.
#pragma once

#include "core/Music.h"

#include <cstdint>
#include <memory>

// 0, 1 or 2 from the last four characters of the name (".wav", ".mp3", ".wma", in any case); -1 for a
// name shorter than four characters or another ending.
std::int32_t RecordTypeOfName(const char* fileName);

// The object of a record type, constructed with fileName; none for a type outside 0..2 or a format that
// this build does not have.
std::unique_ptr<CMusic> CreateMusicByType(std::int32_t recordType, const char* fileName);
