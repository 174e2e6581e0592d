// Record types and endings to audio objects.
#include "core/MusicFactory.h"

#include "mp3/Mp3Music.h"
#include "record/RecordTypes.h"
#include "wav/WavMusic.h"
#include "wma/WmaMusic.h"

#include <cctype>
#include <cstring>

namespace {

bool EndsWith(const char* name, std::size_t length, const char* ending) {
    const char* tail = name + length - 4;
    for (int i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::int32_t RecordTypeOfName(const char* fileName) {
    const std::size_t length = fileName != nullptr ? std::strlen(fileName) : 0;
    if (length < 4) {
        return -1;
    }
    if (EndsWith(fileName, length, ".wav")) {
        return RECORD_TYPE_WAV;
    }
    if (EndsWith(fileName, length, ".mp3")) {
        return RECORD_TYPE_MP3;
    }
    if (EndsWith(fileName, length, ".wma")) {
        return RECORD_TYPE_WMA;
    }
    return -1;
}

std::unique_ptr<CMusic> CreateMusicByType(std::int32_t recordType, const char* fileName) {
    switch (recordType) {
    case RECORD_TYPE_WAV:
        return std::make_unique<CWavMusic>(fileName);
    case RECORD_TYPE_MP3:
        return std::make_unique<CMp3Music>(fileName);
    case RECORD_TYPE_WMA:
        return std::make_unique<CWmaMusic>(fileName);
    default:
        return nullptr;
    }
}
