// The fixture of the tests that play through libRecord.so.
#include "PlaybackFixture.h"

namespace playbacktest {

namespace {

// The host is built in the fixture's constructor, before SetUp binds the library; this wrapper
// puts off the use of PlayWomDone until a buffer comes back.
std::int32_t HandBack(void* waveOut, win::WAVEHDR* header) {
    return PlayWomDone(waveOut, header);
}

std::string EightBitSquare(const TWavShape& shape) {
    // Frames in half a wave: 22050 / 440 / 2 gives 25. It must not come to 0, as the loop divides
    // by it, so ToneHz may be at most half the rate.
    const int half = static_cast<int>(shape.Rate / shape.ToneHz / 2);
    std::string data;
    for (int frame = 0; frame < shape.Frames; ++frame) {
        // 8-bit WAV samples are unsigned around 0x80, so these two lie 64 above and 64 below
        // silence.
        data.append(static_cast<std::size_t>(shape.Channels), (frame / half) % 2 == 0 ? '\xC0' : '\x40');
    }
    return data;
}

} // namespace

std::uint64_t BytesFrom(const TWavShape& shape, std::uint32_t startMs) {
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(shape.Channels * shape.Bits / 8);
    const std::uint64_t total = frameBytes * static_cast<std::uint64_t>(shape.Frames);
    // Bits per second times milliseconds, over 8000, gives bytes; dividing and multiplying by
    // frameBytes drops a broken frame. Mono 16-bit at 44100 Hz from 5 ms: 3528000 / 8000 = 441,
    // cut to 440. The 64-bit first factor keeps long starts from overflowing.
    const std::uint64_t offset = static_cast<std::uint64_t>(shape.Bits) * shape.Channels * shape.Rate *
                                 startMs / 8000 / frameBytes * frameBytes;
    // Without the comparison, a start past the end would wrap to a huge unsigned number.
    return offset >= total ? 0 : total - offset;
}

EnginePlayback::EnginePlayback() : host_(HandBack) {}

void EnginePlayback::SetUp() {
    BindRecordLibrary();
    ASSERT_STREQ(RecordLibraryError(), "");
    ASSERT_NE(host_.Handle(), nullptr);
}

std::string EnginePlayback::WriteWav(const std::string& name, const TWavShape& shape) {
    const std::string file = folder_.File(name);
    // The 8-bit branch takes no notice of Amplitude; its levels are fixed.
    if (shape.Bits == 8) {
        const std::string format = recordtest::PcmFormatPayload(1, shape.Channels, shape.Rate, 8);
        recordtest::WriteBytes(
            file, recordtest::Riff("WAVE", recordtest::Chunk("fmt ", format) +
                                               recordtest::Chunk("data", EightBitSquare(shape))));
    } else {
        const auto tone =
            recordtest::Tone(shape.Frames, shape.Channels, shape.Amplitude, shape.ToneHz, shape.Rate);
        recordtest::WriteBytes(
            file, recordtest::WavFile(shape.Channels, shape.Rate, recordtest::SampleBytes(tone)));
    }
    return file;
}

void EnginePlayback::Play(const std::string& fileName, std::uint32_t startMs) {
    TMusicInfo info{};
    // A failed ASSERT leaves only Play, not the test that called it.
    ASSERT_EQ(CheckFileInfo(fileName.c_str(), &info), win::TRUE);
    EXPECT_EQ(PlayFile(host_.Handle(), fileName.c_str(), startMs, &info), win::TRUE);
}

} // namespace playbacktest
