// The WMA v2 format list, computed the way the encoder sizes its blocks.
#include "CodecFormats.h"

#include "win/WaveFormat.h"

#include <array>
#include <cstring>

namespace win::wm {
namespace {

// Builds the fixed table of WMA v2 stream formats, one entry for each combination of sample rate,
// channel count and bit rate. The rate picks a frame length, and frame length and bit rate
// together give the block size stored in each entry. The table is built on the first request and
// then shared, read only.
constexpr std::array<DWORD, 7> SampleRates{8000, 11025, 16000, 22050, 32000, 44100, 48000};
constexpr std::array<DWORD, 16> KilobitRates{24,  32,  40,  48,  56,  64,  80,  96,
                                             112, 128, 144, 160, 192, 224, 256, 320};
// The fields up to and including cbSize take 18 bytes. sizeof may be larger through tail padding,
// which would push the extra bytes away from where cbSize says they start.
constexpr std::size_t WaveFormatBytes = 18;
// The codec's own data after the WAVEFORMATEX: samples per block (unused, 0), encode options (1: the
// exponents are coded with variable-length codes), 4 reserved bytes.
constexpr std::array<BYTE, 10> ExtraBytes{0, 0, 0, 0, 1, 0, 0, 0, 0, 0};

CodecFormat MakeFormat(DWORD sampleRate, WORD channels, DWORD kilobits) {
    const auto frameLength = static_cast<std::uint64_t>(WmaFrameLength(sampleRate));
    // Bytes that one frame takes at the nominal rate, rounded down: 128 kbit/s at 44100 Hz gives
    // 128000 * 2048 / 352800 = 743. The largest result in the table is 2560, so the WORD holds it.
    const auto blockAlign =
        static_cast<WORD>(kilobits * 1000 * frameLength / (std::uint64_t(sampleRate) * 8));
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_WMAUDIO2;
    wave.nChannels = channels;
    wave.nSamplesPerSec = sampleRate;
    wave.nAvgBytesPerSec = kilobits * 1000 / 8; // the nominal rate; the blocks' size follows from it
    wave.nBlockAlign = blockAlign;
    wave.wBitsPerSample = 16;
    wave.cbSize = ExtraBytes.size();

    CodecFormat format;
    format.bitsPerSecond = wave.nAvgBytesPerSec * 8;
    format.mediaType.majorType = WMMEDIATYPE_Audio;
    format.mediaType.subtype = AudioSubtype(WAVE_FORMAT_WMAUDIO2);
    format.mediaType.fixedSizeSamples = true;
    format.mediaType.sampleSize = blockAlign;
    format.mediaType.formatType = WMFORMAT_WaveFormatEx;
    format.mediaType.format.resize(WaveFormatBytes + ExtraBytes.size());
    std::memcpy(format.mediaType.format.data(), &wave, WaveFormatBytes);
    std::memcpy(format.mediaType.format.data() + WaveFormatBytes, ExtraBytes.data(), ExtraBytes.size());
    return format;
}

std::vector<CodecFormat> BuildFormats() {
    std::vector<CodecFormat> formats;
    for (const DWORD rate : SampleRates) {
        for (const WORD channels : {WORD{1}, WORD{2}}) {
            // The bit rate varies fastest, so 16 neighbouring entries share a rate and channel
            // count.
            for (const DWORD kilobits : KilobitRates) {
                formats.push_back(MakeFormat(rate, channels, kilobits));
            }
        }
    }
    return formats;
}

} // namespace

// Both limits are inclusive: 16000 Hz still gets 512 and 22050 Hz 1024.
int WmaFrameLength(DWORD sampleRate) {
    if (sampleRate <= 16000) {
        return 512;
    }
    return sampleRate <= 22050 ? 1024 : 2048;
}

const std::vector<CodecFormat>& WmaCodecFormats() {
    static const std::vector<CodecFormat> formats = BuildFormats();
    return formats;
}

} // namespace win::wm
