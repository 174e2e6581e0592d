// The file exports' work: format and length of a file, and its tag. GUI thread; synchronous.
#pragma once

#include "record/RecordTypes.h"

#include <cstddef>
#include <string>

win::BOOL CheckMusicFile(const char* fileName, TMusicInfo* info);
win::BOOL ReadSongInfo(const char* fileName, TSongInfo* song);
win::BOOL WriteSongInfo(const char* fileName, const TSongInfo* song);

// Copies text into a field of fieldSize bytes, cut so that it never splits a UTF-8 sequence, NUL-terminated.
void CopyToField(char* field, std::size_t fieldSize, const std::string& text);
// The text of a field that may lack its NUL.
std::string FieldText(const char* field, std::size_t fieldSize);
