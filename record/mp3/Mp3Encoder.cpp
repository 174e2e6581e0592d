// LAME's stream interface over libmp3lame.
#include "mp3/Mp3Encoder.h"

#include <algorithm>
#include <climits>
#include <lame.h>
#include <utility>

void LameStreamCloser::operator()(lame_global_struct* stream) const {
    lame_close(stream);
}

std::uint32_t beInitStream(const TLameConfig& config, HBE_STREAM* stream) {
    HBE_STREAM created(lame_init());
    if (!created) {
        return BE_ERR_NO_MORE_HANDLES;
    }
    lame_global_flags* flags = created.get();
    const bool mono = config.Mode == BE_MP3_MODE_MONO;
    int failures = 0;
    failures += lame_set_in_samplerate(flags, static_cast<int>(config.SampleRate)) != 0;
    failures += lame_set_out_samplerate(flags, static_cast<int>(config.ReSampleRate)) != 0;
    failures += lame_set_num_channels(flags, mono ? 1 : 2) != 0;
    failures += lame_set_mode(flags, mono ? MONO : STEREO) != 0;
    failures += lame_set_VBR(flags, vbr_off) != 0;
    failures += lame_set_brate(flags, static_cast<int>(config.BitRate)) != 0;
    failures += lame_set_bWriteVbrTag(flags, config.WriteVbrHeader) != 0;
    failures += lame_set_emphasis(flags, static_cast<int>(config.Emphasis)) != 0;
    failures += lame_set_extension(flags, config.Private) != 0;
    failures += lame_set_error_protection(flags, config.Crc) != 0;
    failures += lame_set_copyright(flags, config.Copyright) != 0;
    failures += lame_set_original(flags, config.Original) != 0;
    failures += lame_set_disable_reservoir(flags, config.NoReservoir) != 0;
    failures += lame_set_strict_ISO(flags, config.StrictIso) != 0;
    failures += lame_set_quality(flags, config.Quality) != 0;
    if (failures != 0 || lame_init_params(flags) < 0) {
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
    *stream = std::move(created);
    return BE_ERR_SUCCESSFUL;
}

std::uint32_t beEncodeChunk(lame_global_struct* stream, std::size_t sampleCount, const std::int16_t* samples,
                            unsigned char* output, std::size_t outputSize, std::size_t* outputBytes) {
    *outputBytes = 0;
    if (stream == nullptr) {
        return BE_ERR_INVALID_HANDLE;
    }
    const int channels = lame_get_num_channels(stream);
    const std::size_t frames = sampleCount / static_cast<std::size_t>(channels);
    if (frames > kMaxEncodeFrames || outputSize < kMinEncodeOutputBytes || outputSize > INT_MAX) {
        return BE_ERR_BUFFER_TOO_SMALL;
    }
    const int frameCount = static_cast<int>(frames);
    const int room = static_cast<int>(outputSize);
    // LAME copies the samples in; its interleaved entry point is declared without const.
    const int produced =
        channels == 1
            ? lame_encode_buffer(stream, samples, samples, frameCount, output, room)
            : lame_encode_buffer_interleaved(stream, const_cast<short*>(samples), frameCount, output, room);
    if (produced < 0) {
        return produced == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_HANDLE;
    }
    *outputBytes = static_cast<std::size_t>(produced);
    return BE_ERR_SUCCESSFUL;
}

std::uint32_t beDeinitStream(lame_global_struct* stream, unsigned char* output, std::size_t outputSize,
                             std::size_t* outputBytes) {
    *outputBytes = 0;
    if (stream == nullptr) {
        return BE_ERR_INVALID_HANDLE;
    }
    const int produced =
        lame_encode_flush(stream, output, static_cast<int>(std::min<std::size_t>(outputSize, INT_MAX)));
    if (produced < 0) {
        return BE_ERR_BUFFER_TOO_SMALL;
    }
    *outputBytes = static_cast<std::size_t>(produced);
    return BE_ERR_SUCCESSFUL;
}

void beCloseStream(HBE_STREAM* stream) {
    stream->reset();
}

std::size_t beWriteVBRHeader(lame_global_struct* stream, unsigned char* output, std::size_t outputSize) {
    return stream == nullptr ? 0 : lame_get_lametag_frame(stream, output, outputSize);
}

int beEncoderPadding(lame_global_struct* stream) {
    return lame_get_encoder_padding(stream);
}

int beEncoderDelay(lame_global_struct* stream) {
    return lame_get_encoder_delay(stream);
}

int beOutputRate(lame_global_struct* stream) {
    return lame_get_out_samplerate(stream);
}

const char* beEncoderName() {
    return get_lame_very_short_version();
}
