// Files and signals for the engine's tests: a folder per test, generated tones, RIFF bytes built chunk by
// chunk, and the fields of a WAV file read back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace recordtest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string& fileName);
void WriteBytes(const std::string& fileName, const std::string& bytes);

// Interleaved 16-bit samples of a sine of the given peak amplitude, the same in every channel.
std::vector<std::int16_t> Tone(int frameCount, int channels, double amplitude, double hz = 1000.0,
                               int sampleRate = 44100);
std::string SampleBytes(const std::vector<std::int16_t>& samples);

std::string Le16(std::uint32_t value);
std::string Le32(std::uint32_t value);
// A chunk: id, size field, payload, pad byte when the payload is odd.
std::string Chunk(const std::string& id, const std::string& payload);
// "RIFF", the size of what follows, the form type, then the chunks.
std::string Riff(const std::string& formType, const std::string& chunks);
// The 16-byte PCM record followed by extraBytes bytes (an 18-byte chunk has extraBytes 2).
std::string PcmFormatPayload(int formatTag, int channels, int sampleRate, int bits, int extraBytes = 2);
// A complete WAV file of 16-bit PCM with an 18-byte "fmt " chunk.
std::string WavFile(int channels, int sampleRate, const std::string& data);

struct TWavFields {
    std::uint32_t RiffSize = 0;
    std::uint32_t DataSize = 0;
    std::uint64_t DataOffset = 0; // 0 when the file has no "data" chunk
    int Channels = 0;
    int SampleRate = 0;
    int Bits = 0;
};
// While it exists the process may write no file past byteCount, as on a nearly full disk; SIGXFSZ is
// ignored meanwhile, so that writes fail instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t byteCount);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t savedLimit_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

// Equal byte strings; otherwise says where they first differ instead of printing them.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Walks the chunks of a RIFF/WAVE file's bytes.
TWavFields ParseWav(const std::string& bytes);

} // namespace recordtest
