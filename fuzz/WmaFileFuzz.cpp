// The engine's operations on a WMA file from outside: its format and length and its tag as the file
// exports read them, then every sample as a playback reads it, from the start and from the middle.
#include "FuzzInput.h"
#include "RecordingSink.h"
#include "core/FileInfo.h"
#include "core/MusicFactory.h"
#include "record/RecordTypes.h"

#include <algorithm>
#include <cstdint>

namespace {

// Far longer than any delivery of a small file takes: a delivery that never ends is a fault.
constexpr int DeliveryWaitMs = 60000;

// The reader's part of a playback (see StartPlayback): the format, then the conversion into the player.
// The middle of the file's length, when it has one, as the program's 32-bit start position.
std::uint32_t Play(const char* fileName, std::uint32_t startMs) {
    testsupport::RecordingSink sink; // outlives the reader, whose delivery thread writes into it
    const std::unique_ptr<CMusic> reader = CreateMusicByType(RECORD_TYPE_WMA, fileName);
    if (reader == nullptr || reader->GetMusicInfo() == win::FALSE) {
        return 0;
    }
    const auto middleMs = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(reader->MusicAttributes.DurationMs / 2, 0, UINT32_MAX));
    CopyMusicAttributes(&sink, reader.get());
    reader->MusicAttributes.StartMs = startMs;
    reader->MusicAttributes.RemainingMs -= startMs;
    if (reader->StartConvert(&sink) != win::FALSE) {
        Require(sink.WaitClosed(DeliveryWaitMs));
    }
    return middleMs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnswerMessageBoxesAtOnce();
    const FuzzInputFile input(data, size, ".wma");
    TMusicInfo info{};
    CheckMusicFile(input.Path(), &info);
    TSongInfo song{};
    ReadSongInfo(input.Path(), &song);
    const std::uint32_t middleMs = Play(input.Path(), 0);
    if (middleMs > 0) {
        Play(input.Path(), middleMs);
    }
    return 0;
}
