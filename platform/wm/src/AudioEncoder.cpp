// WMA v2 encoding and ASF muxing through FFmpeg.
//
// A round trip through FFmpeg loses the first encoded block (the decoder's warm-up), so one block of
// silence goes in front, stamped one block before zero: the decoded audio then starts with the first
// recorded sample. Several blocks share one ASF payload, which keeps the per-payload overhead small, and
// the packet size fits such a payload exactly. The last packet ends at the last recorded sample, so the
// file's duration is the recorded span.
#include "AudioEncoder.h"

#include "CodecFormats.h"
#include "FfmpegHandles.h"
#include "win/WaveFormat.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

namespace win::wm {
namespace {

constexpr int IoBufferBytes = 64 * 1024;
// Bytes of one ASF data packet besides its payload: the packet's header and one payload header.
constexpr int PacketOverheadBytes = 31;
// Aim for packets of about this size, and no longer than this many seconds.
constexpr int TargetPacketBytes = 3200;
constexpr int MaxPacketSeconds = 1;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using IoWriteBuffer = const std::uint8_t*;
#else
using IoWriteBuffer = std::uint8_t*;
#endif

} // namespace

struct EncoderState {
    IWMWriterSink* sink = nullptr; // the writer's, held by the writer while this exists
    HRESULT sinkResult = S_OK;     // the first failure of the sink
    CodecContextPtr codec;
    IoContextPtr io;
    OutputPtr muxer;
    AVStream* stream = nullptr; // the muxer's
    FramePtr frame;
    PacketPtr packet;
    int channels = 0;
    int frameLength = 0;
    int blocksPerPacket = 1;
    std::vector<BYTE> pending;        // PCM bytes not yet encoded
    std::uint64_t recordedBytes = 0;  // PCM bytes given to Write
    std::int64_t blocksReceived = 0;  // encoded blocks, the leading silence first
    std::vector<BYTE> group;          // encoded blocks waiting to be muxed as one payload
    std::int64_t groupFirstBlock = 0; // block number of the first of them

    static int WriteToSink(void* opaque, IoWriteBuffer data, int size) {
        auto* state = static_cast<EncoderState*>(opaque);
        const HRESULT result = state->sink->OnData(data, static_cast<DWORD>(size));
        if (FAILED(result)) {
            state->sinkResult = SUCCEEDED(state->sinkResult) ? result : state->sinkResult;
            return AVERROR(EIO);
        }
        return size;
    }
    static std::int64_t SeekSink(void* opaque, std::int64_t offset, int whence) {
        auto* state = static_cast<EncoderState*>(opaque);
        if (whence != SEEK_SET || offset < 0) {
            return -1; // the size is not known and other origins are not needed
        }
        return SUCCEEDED(state->sink->OnSeek(static_cast<QWORD>(offset))) ? offset : -1;
    }

    HRESULT Failure() const { return FAILED(sinkResult) ? sinkResult : E_FAIL; }

    // Samples (per channel) from the first recorded one; the silence in front is negative.
    std::int64_t BlockStart(std::int64_t block) const { return (block - 1) * frameLength; }

    HRESULT MuxGroup(std::int64_t endSample) {
        if (group.empty()) {
            return S_OK;
        }
        PacketPtr out(av_packet_alloc());
        if (!out || av_new_packet(out.get(), static_cast<int>(group.size())) < 0) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(out->data, group.data(), group.size());
        out->pts = out->dts = BlockStart(groupFirstBlock);
        out->duration = std::max<std::int64_t>(endSample - out->pts, 0);
        out->stream_index = stream->index;
        av_packet_rescale_ts(out.get(), AVRational{1, codec->sample_rate}, stream->time_base);
        group.clear();
        const int written = av_write_frame(muxer.get(), out.get());
        return written < 0 ? Failure() : S_OK;
    }

    HRESULT Collect(const AVPacket& block) {
        if (group.empty()) {
            groupFirstBlock = blocksReceived;
        }
        group.insert(group.end(), block.data, block.data + block.size);
        ++blocksReceived;
        if (blocksReceived - groupFirstBlock == blocksPerPacket) {
            return MuxGroup(BlockStart(blocksReceived));
        }
        return S_OK;
    }

    HRESULT Drain() {
        int received = 0;
        while ((received = avcodec_receive_packet(codec.get(), packet.get())) == 0) {
            const HRESULT collected = Collect(*packet);
            av_packet_unref(packet.get());
            if (FAILED(collected)) {
                return collected;
            }
        }
        return received == AVERROR(EAGAIN) || received == AVERROR_EOF ? S_OK : Failure();
    }

    // Encodes one block from interleaved 16-bit samples (frameLength of them per channel).
    HRESULT EncodeBlock(const std::int16_t* samples) {
        frame->nb_samples = frameLength;
        const int writable = av_frame_make_writable(frame.get());
        if (writable < 0) {
            return Failure();
        }
        for (int channel = 0; channel < channels; ++channel) {
            auto* plane = reinterpret_cast<float*>(frame->data[channel]);
            for (int i = 0; i < frameLength; ++i) {
                plane[i] = static_cast<float>(samples[i * channels + channel]) / 32768.0f;
            }
        }
        const int sent = avcodec_send_frame(codec.get(), frame.get());
        return sent < 0 ? Failure() : Drain();
    }

    std::size_t BlockBytes() const { return static_cast<std::size_t>(frameLength) * channels * 2; }

    HRESULT EncodePending() {
        const std::size_t blockBytes = BlockBytes();
        std::size_t used = 0;
        HRESULT result = S_OK;
        std::vector<std::int16_t> samples(blockBytes / 2);
        for (; pending.size() - used >= blockBytes && SUCCEEDED(result); used += blockBytes) {
            std::memcpy(samples.data(), pending.data() + used, blockBytes);
            result = EncodeBlock(samples.data());
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        return result;
    }

    HRESULT Open(const WAVEFORMATEX& wave);
    std::int64_t RecordedFrames() const { return static_cast<std::int64_t>(recordedBytes / (2u * channels)); }
};

HRESULT EncoderState::Open(const WAVEFORMATEX& wave) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    codec.reset(encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr);
    frame.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!codec || !frame || !packet) {
        return E_OUTOFMEMORY;
    }
    channels = wave.nChannels;
    frameLength = WmaFrameLength(wave.nSamplesPerSec);
    codec->sample_rate = static_cast<int>(wave.nSamplesPerSec);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->bit_rate = std::int64_t(wave.nAvgBytesPerSec) * 8;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0 || codec->block_align != wave.nBlockAlign ||
        codec->frame_size != frameLength) {
        return E_INVALIDARG;
    }

    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "asf", nullptr) < 0) {
        return E_OUTOFMEMORY;
    }
    muxer.reset(context);
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferBytes));
    io.reset(buffer != nullptr
                 ? avio_alloc_context(buffer, IoBufferBytes, 1, this, nullptr, &WriteToSink, &SeekSink)
                 : nullptr);
    if (!io) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    muxer->pb = io.get();
    muxer->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED; // the leading silence is stamped before zero
    stream = avformat_new_stream(muxer.get(), nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0) {
        return E_OUTOFMEMORY;
    }
    stream->time_base = AVRational{1, codec->sample_rate};
    const int blocksPerSecond = std::max(1, codec->sample_rate * MaxPacketSeconds / frameLength);
    blocksPerPacket = std::clamp(TargetPacketBytes / codec->block_align, 1, blocksPerSecond);
    av_opt_set_int(muxer->priv_data, "packet_size",
                   blocksPerPacket * codec->block_align + PacketOverheadBytes, 0);
    const int headerWritten = avformat_write_header(muxer.get(), nullptr);
    if (headerWritten < 0) {
        return Failure();
    }
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->nb_samples = frameLength;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
        av_frame_get_buffer(frame.get(), 0) < 0) {
        return E_OUTOFMEMORY;
    }
    const std::vector<std::int16_t> silence(BlockBytes() / 2, 0);
    return EncodeBlock(silence.data());
}

AudioEncoder::AudioEncoder(std::unique_ptr<EncoderState> state) : State(std::move(state)) {}

AudioEncoder::~AudioEncoder() = default;

HRESULT AudioEncoder::Create(const std::vector<BYTE>& format, IWMWriterSink* sink,
                             std::unique_ptr<AudioEncoder>& out) {
    WAVEFORMATEX wave{};
    constexpr std::size_t WaveFormatBytes = 18;
    if (sink == nullptr || format.size() < WaveFormatBytes) {
        return E_INVALIDARG;
    }
    std::memcpy(&wave, format.data(), WaveFormatBytes);
    if (wave.wFormatTag != WAVE_FORMAT_WMAUDIO2 || wave.nChannels < 1 || wave.nChannels > 2 ||
        wave.nBlockAlign == 0 || wave.nSamplesPerSec == 0) {
        return E_INVALIDARG;
    }
    auto state = std::make_unique<EncoderState>();
    state->sink = sink;
    const HRESULT opened = state->Open(wave);
    if (FAILED(opened)) {
        return opened;
    }
    out.reset(new AudioEncoder(std::move(state))); // the constructor is private to Create
    return S_OK;
}

HRESULT AudioEncoder::Write(const BYTE* pcm, DWORD byteCount) {
    State->pending.insert(State->pending.end(), pcm, pcm + byteCount);
    State->recordedBytes += byteCount;
    return State->EncodePending();
}

HRESULT AudioEncoder::Finish() {
    EncoderState& state = *State;
    const std::size_t wholeFrames = state.pending.size() / (2 * state.channels) * (2 * state.channels);
    state.pending.resize(wholeFrames);
    if (!state.pending.empty()) {
        state.pending.resize(state.BlockBytes(), 0);
    }
    HRESULT result = state.EncodePending();
    if (SUCCEEDED(result)) {
        const int flushed = avcodec_send_frame(state.codec.get(), nullptr);
        result = flushed < 0 ? state.Failure() : state.Drain();
    }
    if (SUCCEEDED(result)) {
        result = state.MuxGroup(state.RecordedFrames());
    }
    if (SUCCEEDED(result)) {
        const int trailer = av_write_trailer(state.muxer.get());
        result = trailer < 0 ? state.Failure() : S_OK;
    }
    avio_flush(state.io.get());
    return FAILED(state.sinkResult) ? state.sinkResult : result;
}

} // namespace win::wm
