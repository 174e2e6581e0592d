// Files and signals for the engine's tests.
#include "RecordTestFiles.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <numbers>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace recordtest {

// mkdtemp writes the chosen name over the X characters, so it needs a writable string that ends in
// them. If it fails, the path stays empty.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvane-record-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path{};
}

TempFolder::~TempFolder() {
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor. An empty path removes nothing.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

// A file that is missing or cannot be opened reads as an empty string, so callers see it as wrong
// contents and not as an error.
std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
    // Replaces any earlier contents. The temporary stream is closed at the end of the statement,
    // so the bytes can be read back right away.
    std::ofstream(fileName, std::ios::binary) << bytes;
}

// Interleaves the same value for each channel. The amplitude has to stay within 32767 for the
// rounded value to fit a sample.
std::vector<std::int16_t> Tone(int frameCount, int channels, double amplitude, double hz, int sampleRate) {
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frameCount) * channels);
    for (int frame = 0; frame < frameCount; ++frame) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * hz * frame / sampleRate);
        for (int channel = 0; channel < channels; ++channel) {
            samples.push_back(static_cast<std::int16_t>(std::lround(value)));
        }
    }
    return samples;
}

std::string SampleBytes(const std::vector<std::int16_t>& samples) {
    std::string bytes;
    for (const std::int16_t sample : samples) {
        // The cast to unsigned keeps the two's complement bits: -2 becomes the bytes FE FF.
        bytes += Le16(static_cast<std::uint16_t>(sample));
    }
    return bytes;
}

std::string Le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Low half first: 0x12345678 becomes 78 56 34 12.
std::string Le32(std::uint32_t value) {
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// The size field counts the payload without the pad byte that keeps chunks on even offsets. A
// 3-byte payload has size 3 but makes a chunk of 12 bytes.
std::string Chunk(const std::string& id, const std::string& payload) {
    std::string chunk = id + Le32(static_cast<std::uint32_t>(payload.size())) + payload;
    if (payload.size() % 2 != 0) {
        chunk += '\0';
    }
    return chunk;
}

std::string Riff(const std::string& formType, const std::string& chunks) {
    // The 4 stands for the form type, which the RIFF size includes; the 8 bytes before it are not
    // counted.
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + formType + chunks;
}

std::string PcmFormatPayload(int formatTag, int channels, int sampleRate, int bits, int extraBytes) {
    const int blockAlign = channels * bits / 8;
    // For stereo at 44100 Hz with 16 bits, a block is 4 bytes and the byte rate 176400.
    std::string payload = Le16(formatTag) + Le16(channels) + Le32(sampleRate) +
                          Le32(sampleRate * blockAlign) + Le16(blockAlign) + Le16(bits);
    return payload + std::string(extraBytes, '\0');
}

std::string WavFile(int channels, int sampleRate, const std::string& data) {
    return Riff("WAVE", Chunk("fmt ", PcmFormatPayload(1, channels, sampleRate, 16)) + Chunk("data", data));
}

FileSizeLimit::FileSizeLimit(std::uint64_t byteCount) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedLimit_ = limit.rlim_cur;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead, so this must come before the limit is lowered.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, which the destructor depends on.
    limit.rlim_cur = byteCount;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = savedLimit_;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Restored after the limit, so the default action cannot strike while the low limit still
    // holds.
    std::signal(SIGXFSZ, savedHandler_);
}

// Gives sizes and an offset instead of dumping binary data. If one string is a prefix of the
// other, the offset is the shorter length: "abc" against "abcde" differs at 3.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    const auto [differs, unused] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size()
           << " were expected, first difference at offset " << (differs - actual.begin());
}

namespace {

// Bytes past the end count as zero, so cut-off files can be parsed. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended over the higher ones.
std::uint32_t GetLe(const std::string& bytes, std::size_t offset, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count && offset + i < bytes.size(); ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return value;
}

} // namespace

// Walks the chunks from offset 12, after the RIFF id, size and form type, and stops at the data
// chunk. With an 18-byte format payload the next chunk starts at 38 and the data at 46. Without a
// data chunk, DataSize and DataOffset keep their initial values.
TWavFields ParseWav(const std::string& bytes) {
    TWavFields fields;
    fields.RiffSize = GetLe(bytes, 4, 4);
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::string id = bytes.substr(offset, 4);
        const std::uint32_t size = GetLe(bytes, offset + 4, 4);
        if (id == "fmt ") {
            // Offsets count from the chunk's id: 8 bytes of header and 2 of format tag put the
            // channels at 10, the rate at 12 and the bits at 22.
            fields.Channels = static_cast<int>(GetLe(bytes, offset + 10, 2));
            fields.SampleRate = static_cast<int>(GetLe(bytes, offset + 12, 4));
            fields.Bits = static_cast<int>(GetLe(bytes, offset + 22, 2));
        } else if (id == "data") {
            fields.DataSize = size;
            fields.DataOffset = offset + 8;
            break;
        }
        // An odd-sized chunk is followed by a pad byte that its size does not count, matching what
        // Chunk writes.
        offset += 8 + size + (size % 2);
    }
    return fields;
}

} // namespace recordtest
