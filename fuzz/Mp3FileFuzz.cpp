// An MP3 file from outside through the engine's file operations: its format and length (the decoder
// component), its tag read and written (TagLib's ID3 classes and the engine's look for tags and audio), and
// a recording that continues it from the middle (the walk over its tags and frames).
#include "FuzzInput.h"
#include "core/FileInfo.h"
#include "mp3/Mp3Music.h"

#include <array>
#include <cstring>

namespace {

// A short recording of silence joined to the file at positionMs of its oldLengthMs.
void ContinueRecording(const char* path, std::int32_t positionMs, std::int32_t oldLengthMs) {
    CMp3Music writer(path);
    writer.ContinueExisting = 1;
    writer.PositionMs = positionMs;
    writer.OldLengthMs = oldLengthMs;
    writer.MusicAttributes.BitsPerSample = 16;
    writer.MusicAttributes.Channels = 1;
    writer.MusicAttributes.SampleRate = 8000;
    writer.MusicAttributes.BitRate = 8;
    if (writer.InitWriter() == win::FALSE) {
        return;
    }
    static const std::array<std::int16_t, 1152> Silence{};
    writer.WriteSamples(Silence.data(), sizeof Silence);
    writer.CloseWriter();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnswerMessageBoxesAtOnce();
    const FuzzInputFile file(data, size, ".mp3");
    TMusicInfo info{};
    CheckMusicFile(file.Path(), &info);
    TSongInfo song{};
    ReadSongInfo(file.Path(), &song);
    std::strcpy(song.Title, "Fuzz \xC3\xA9");
    std::strcpy(song.Track, "7");
    WriteSongInfo(file.Path(), &song);
    ContinueRecording(file.Path(), info.Duration / 2, info.Duration);
    return 0;
}
