// The engine's operations on a .wav file from outside: its information and tag as the file exports read
// them, every sample read as the player does (from the start and from the middle), and the recorder's
// continuation of the file, which must leave a readable file.
#include "FuzzInput.h"
#include "RecordingSink.h"
#include "core/FileInfo.h"
#include "core/MusicFactory.h"

#include <memory>

namespace {

// Far longer than any delivery of a small file takes: a delivery that never ends is a fault.
constexpr int DeliveryWaitMs = 60000;

// A reader whose GetMusicInfo succeeded, or none.
std::unique_ptr<CMusic> ReaderWithInfo(const char* fileName) {
    std::unique_ptr<CMusic> reader = CreateMusicByType(RECORD_TYPE_WAV, fileName);
    Require(reader != nullptr);
    return reader->GetMusicInfo() != win::FALSE ? std::move(reader) : nullptr;
}

// The player's steps: the reader's attributes copied to the sink, the start set, the delivery awaited.
void Play(const char* fileName, std::size_t fileBytes, bool fromTheMiddle) {
    const std::unique_ptr<CMusic> reader = ReaderWithInfo(fileName);
    if (reader == nullptr) {
        return;
    }
    testsupport::RecordingSink sink;
    CopyMusicAttributes(&sink, reader.get());
    const std::int64_t startMs = fromTheMiddle ? reader->MusicAttributes.DurationMs / 2 : 0;
    reader->MusicAttributes.StartMs = startMs;
    reader->MusicAttributes.RemainingMs -= startMs;
    if (reader->StartConvert(&sink) == win::FALSE) {
        Require(sink.Closes() == 0);
        return;
    }
    Require(sink.WaitClosed(DeliveryWaitMs));
    Require(sink.Closes() == 1);
    Require(sink.Data().size() <= fileBytes);
}

// The recorder's steps on an existing file of the format it reports: continued from the middle by a few
// frames.
void Continue(const char* fileName) {
    const std::unique_ptr<CMusic> reader = ReaderWithInfo(fileName);
    if (reader == nullptr) {
        return;
    }
    const std::unique_ptr<CMusic> writer = CreateMusicByType(RECORD_TYPE_WAV, fileName);
    writer->ContinueExisting = win::TRUE;
    writer->OldLengthMs = static_cast<std::int32_t>(reader->MusicAttributes.DurationMs & 0xFFFFFFFF);
    writer->PositionMs = writer->OldLengthMs / 2;
    writer->MusicAttributes.BitsPerSample = 16;
    writer->MusicAttributes.Channels = reader->MusicAttributes.Channels & 0xFFFF;
    writer->MusicAttributes.SampleRate = reader->MusicAttributes.SampleRate;
    if (writer->InitWriter() == win::FALSE) {
        return;
    }
    static constexpr char Frames[64] = {};
    const bool written = writer->WriteSamples(Frames, sizeof Frames) != win::FALSE;
    if (writer->CloseWriter() != win::FALSE && written) {
        Require(ReaderWithInfo(fileName) != nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".wav");
    TMusicInfo info{};
    Require(CheckMusicFile(input.Path(), &info) != win::FALSE);
    TSongInfo song{};
    Require(ReadSongInfo(input.Path(), &song) != win::FALSE);
    Play(input.Path(), size, false);
    Play(input.Path(), size, true);
    Continue(input.Path());
    return 0;
}
