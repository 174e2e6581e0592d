// The engine's operations on a WMA file from outside: its format and length and its tag as the file
// exports read them, then every sample as a playback reads it, from the start and from the middle.
#include "FileInfo.h"
#include "FuzzInput.h"
#include "MusicFactory.h"
#include "RecordTypes.h"
#include "SinkMusic.h"
#include "win/MessageBox.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace {

// A failure's message box answered at once, without writing to stderr.
int Dismiss(void*, win::HWND, const char*, const char*, win::UINT) {
    return win::IDOK;
}

// Takes every block as a player would, reading each byte, until the reader closes it.
class ReadingSink final : public testsupport::SinkMusic {
public:
    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override {
        const auto* bytes = static_cast<const volatile std::uint8_t*>(data);
        for (std::uint64_t i = 0; i < byteCount; ++i) {
            static_cast<void>(bytes[i]);
        }
        return win::TRUE;
    }
    BOOL CloseWriter() override {
        {
            std::lock_guard lock(Mutex);
            Closed = true;
        }
        Change.notify_all();
        return win::TRUE;
    }
    void WaitClosed() {
        std::unique_lock lock(Mutex);
        Change.wait(lock, [this] { return Closed; });
    }

private:
    std::mutex Mutex;
    std::condition_variable Change;
    bool Closed = false;
};

// The reader's part of a playback (see StartPlayback): the format, then the conversion into the player.
// The middle of the file's length, when it has one, as the program's 32-bit start position.
std::uint32_t Play(const char* fileName, std::uint32_t startMs) {
    ReadingSink sink; // outlives the reader, whose delivery thread writes into it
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
        sink.WaitClosed();
    }
    return middleMs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    [[maybe_unused]] static const bool quiet = [] {
        win::SetMessageBoxHandler(&Dismiss, nullptr);
        return true;
    }();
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
