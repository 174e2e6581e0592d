// Demuxing with FFmpeg's ASF reader, decoding and conversion to 16-bit interleaved PCM.
//
// Time line of an audio output: FFmpeg's WMA decoder uses the first block after an open or a seek only to
// prime itself, so the first decoded sample lies one block after the first packet's time stamp. From
// there the samples are counted.
#include "MediaSource.h"

#include "FfmpegHandles.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace win::wm {
namespace {

constexpr std::int64_t HundredNsPerSecond = 10'000'000;
// A seek lands this far before its target, so that the decoder is primed when the target comes.
constexpr std::int64_t SeekMarginUs = 200'000;

struct OutputState {
    AVStream* stream = nullptr; // the demuxer's
    CodecContextPtr decoder;    // audio outputs only
    ResamplerPtr resampler;
    AVSampleFormat resamplerFormat = AV_SAMPLE_FMT_NONE; // the decoded format that the resampler takes
    int channels = 0;
    int rate = 0;
    bool timelineKnown = false; // nextSample holds a time from the file
    bool primingFrame = false;  // the next decoded frame is the first after an open or seek
    std::int64_t nextSample = 0;
};

MediaType TypeOf(const OutputState& output) {
    if (output.decoder) {
        return PcmMediaType(static_cast<WORD>(output.channels), static_cast<DWORD>(output.rate));
    }
    MediaType type;
    type.majorType =
        output.stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? WMMEDIATYPE_Video : WMMEDIATYPE_Other;
    return type;
}

// A damaged file's time stamps and rates may be far from any real one. Counted samples stay within
// +-TimelineLimit and delivered times below MaxTime (some 14,000 years), so that neither the counting nor a
// caller's clock that follows the times can overflow.
constexpr std::int64_t TimelineLimit = std::int64_t{1} << 62;
constexpr std::int64_t MaxTime = std::int64_t{1} << 62;

// value * multiplier / divisor rounded down, for a value of 0 or more: without overflowing on the way, and
// the largest number when the result is too large.
std::int64_t Scale(std::int64_t value, std::int64_t multiplier, std::int64_t divisor) {
    const std::int64_t scaled = av_rescale_rnd(value, multiplier, divisor, AV_ROUND_DOWN);
    return scaled == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max()
                                                              : scaled;
}

QWORD SampleTime(std::int64_t hundredNs) {
    return static_cast<QWORD>(std::clamp<std::int64_t>(hundredNs, 0, MaxTime));
}

// FFmpeg's rescaling gives the smallest number for a result too large either way: taken as 0.
QWORD ToHundredNs(std::int64_t value, AVRational timeBase) {
    return SampleTime(av_rescale_q(value, timeBase, AVRational{1, 10'000'000}));
}

} // namespace

struct SourceState {
    const std::atomic<bool>* abort = nullptr;
    InputPtr input;
    std::vector<OutputState> outputs;
    std::vector<MediaType> types;
    PacketPtr packet;
    FramePtr frame;
    QWORD startTime = 0;
    bool atBeginning = true;
    bool draining = false;     // the file is read to its end; the decoders give what they hold
    std::size_t drainNext = 0; // the next output to flush while draining
    int pendingOutput = -1;    // the output whose decoder may have frames waiting

    static int Interrupt(void* opaque) { return static_cast<SourceState*>(opaque)->abort->load() ? 1 : 0; }

    HRESULT OpenDecoder(OutputState& output) {
        const AVCodecParameters& parameters = *output.stream->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
        output.decoder.reset(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
        output.channels = parameters.ch_layout.nb_channels;
        output.rate = parameters.sample_rate;
        if (!output.decoder || output.channels < 1 || output.channels > 8 || output.rate <= 0 ||
            avcodec_parameters_to_context(output.decoder.get(), &parameters) < 0 ||
            avcodec_open2(output.decoder.get(), codec, nullptr) < 0) {
            return WMERR_INVALID_FILE;
        }
        output.primingFrame = true;
        return S_OK;
    }

    // S_FALSE for a frame that the output's type cannot carry: the decoder followed the stream's own data
    // to another channel count or sample format than the file's header gave, and the frame is dropped.
    HRESULT ToPcm(OutputState& output, std::vector<BYTE>& bytes) {
        if (frame->ch_layout.nb_channels != output.channels ||
            (output.resampler && frame->format != output.resamplerFormat)) {
            return S_FALSE;
        }
        if (!output.resampler) {
            AVChannelLayout layout{};
            av_channel_layout_default(&layout, output.channels);
            SwrContext* resampler = nullptr;
            if (swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, output.rate, &layout,
                                    static_cast<AVSampleFormat>(frame->format), output.rate, 0,
                                    nullptr) < 0) {
                return E_OUTOFMEMORY;
            }
            output.resampler.reset(resampler);
            output.resamplerFormat = static_cast<AVSampleFormat>(frame->format);
            if (swr_init(resampler) < 0) {
                return WMERR_INVALID_FILE;
            }
        }
        bytes.resize(static_cast<std::size_t>(frame->nb_samples) * output.channels * 2);
        std::uint8_t* out = bytes.data();
        const int converted =
            swr_convert(output.resampler.get(), &out, frame->nb_samples,
                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (converted < 0) {
            return WMERR_INVALID_FILE;
        }
        bytes.resize(static_cast<std::size_t>(converted) * output.channels * 2);
        return S_OK;
    }

    // S_OK with a sample; S_FALSE when the decoder has nothing (more) now, or the frame was dropped: before
    // the start time, or not in the output's layout. A dropped frame's time still passes.
    HRESULT Receive(std::size_t index, Sample& sample) {
        OutputState& output = outputs[index];
        if (avcodec_receive_frame(output.decoder.get(), frame.get()) != 0) {
            pendingOutput = -1;
            return S_FALSE;
        }
        if (output.primingFrame) {
            output.nextSample += frame->nb_samples;
            output.primingFrame = false;
        }
        const std::int64_t first = output.nextSample;
        output.nextSample += frame->nb_samples;
        const HRESULT converted = ToPcm(output, sample.bytes);
        av_frame_unref(frame.get());
        if (converted != S_OK) {
            return converted;
        }
        const std::int64_t startSample = Scale(static_cast<std::int64_t>(std::min<QWORD>(startTime, MaxTime)),
                                               output.rate, HundredNsPerSecond);
        const std::int64_t skip = startSample >= output.nextSample
                                      ? output.nextSample - first
                                      : std::max<std::int64_t>(startSample - first, 0);
        sample.bytes.erase(sample.bytes.begin(),
                           sample.bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                      skip * output.channels * 2, sample.bytes.size())));
        if (sample.bytes.empty()) {
            return S_FALSE;
        }
        const std::int64_t begin = std::max<std::int64_t>(first + skip, 0);
        sample.output = static_cast<DWORD>(index);
        sample.time = SampleTime(Scale(begin, HundredNsPerSecond, output.rate));
        sample.duration = SampleTime(
            Scale(std::max<std::int64_t>(output.nextSample - begin, 0), HundredNsPerSecond, output.rate));
        return S_OK;
    }

    void TakeStoredSample(const OutputState& output, Sample& sample) {
        sample.output = static_cast<DWORD>(packet->stream_index);
        sample.time = packet->pts != AV_NOPTS_VALUE ? ToHundredNs(packet->pts, output.stream->time_base) : 0;
        sample.duration = ToHundredNs(packet->duration, output.stream->time_base);
        sample.bytes.assign(packet->data, packet->data + packet->size);
    }

    // Starts draining the next decoder; false when all are drained.
    bool FlushNext() {
        while (drainNext < outputs.size() && !outputs[drainNext].decoder) {
            ++drainNext;
        }
        if (drainNext == outputs.size()) {
            return false;
        }
        avcodec_send_packet(outputs[drainNext].decoder.get(), nullptr);
        pendingOutput = static_cast<int>(drainNext++);
        return true;
    }

    // Feeds one packet; S_OK with a sample of a stored stream, S_FALSE after a packet went to a decoder.
    HRESULT Feed(Sample& sample) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) {
            draining = true;
            return S_FALSE;
        }
        if (read < 0) {
            return WMERR_INVALID_FILE;
        }
        OutputState& output = outputs[static_cast<std::size_t>(packet->stream_index)];
        if (!output.decoder) {
            TakeStoredSample(output, sample);
            av_packet_unref(packet.get());
            return S_OK;
        }
        if (!output.timelineKnown && packet->pts != AV_NOPTS_VALUE) {
            output.nextSample =
                std::clamp(av_rescale_q(packet->pts, output.stream->time_base, AVRational{1, output.rate}),
                           -TimelineLimit, TimelineLimit);
            output.timelineKnown = true;
        }
        // A damaged packet is skipped: the decoder goes on with the next one.
        if (avcodec_send_packet(output.decoder.get(), packet.get()) == 0) {
            pendingOutput = packet->stream_index;
        }
        av_packet_unref(packet.get());
        return S_FALSE;
    }
};

MediaSource::MediaSource(std::unique_ptr<SourceState> state) : State(std::move(state)) {}

MediaSource::~MediaSource() = default;

HRESULT MediaSource::Open(const std::string& path, const std::atomic<bool>& abort,
                          std::unique_ptr<MediaSource>& out) {
    auto state = std::make_unique<SourceState>();
    state->abort = &abort;
    state->packet.reset(av_packet_alloc());
    state->frame.reset(av_frame_alloc());
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr || !state->packet || !state->frame) {
        avformat_free_context(context);
        return E_OUTOFMEMORY;
    }
    context->interrupt_callback = {&SourceState::Interrupt, state.get()};
    // The file's header was checked before; FFmpeg's ASF reader is asked for by name, without probing. The
    // "file:" prefix keeps a name with a colon from being taken for another protocol.
    const std::string url = "file:" + path;
    if (avformat_open_input(&context, url.c_str(), av_find_input_format("asf"), nullptr) < 0) {
        return WMERR_INVALID_FILE; // FFmpeg freed the context
    }
    state->input.reset(context);
    state->outputs.resize(context->nb_streams);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        OutputState& output = state->outputs[i];
        output.stream = context->streams[i];
        if (output.stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            const HRESULT opened = state->OpenDecoder(output);
            if (FAILED(opened)) {
                return opened;
            }
        }
        state->types.push_back(TypeOf(output));
    }
    out.reset(new MediaSource(std::move(state))); // the constructor is private to Open
    return S_OK;
}

const std::vector<MediaType>& MediaSource::Outputs() const {
    return State->types;
}

HRESULT MediaSource::Seek(QWORD time) {
    SourceState& state = *State;
    state.startTime = time;
    if (time == 0 && state.atBeginning) {
        return S_OK;
    }
    const std::int64_t targetUs = static_cast<std::int64_t>(time / 10) - SeekMarginUs;
    if (av_seek_frame(state.input.get(), -1, std::max<std::int64_t>(targetUs, 0), AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(state.input.get(), -1, 0, AVSEEK_FLAG_BACKWARD) < 0) {
        return E_FAIL;
    }
    state.atBeginning = false;
    state.draining = false;
    state.drainNext = 0;
    state.pendingOutput = -1;
    for (auto& output : state.outputs) {
        if (output.decoder) {
            avcodec_flush_buffers(output.decoder.get());
            output.timelineKnown = false;
            output.primingFrame = true;
            output.nextSample = 0;
        }
    }
    return S_OK;
}

HRESULT MediaSource::Read(Sample& sample) {
    SourceState& state = *State;
    state.atBeginning = false;
    for (;;) {
        if (state.abort->load()) {
            return E_FAIL;
        }
        if (state.pendingOutput >= 0) {
            const HRESULT received = state.Receive(static_cast<std::size_t>(state.pendingOutput), sample);
            if (received != S_FALSE) {
                return received;
            }
            if (state.pendingOutput >= 0) {
                continue; // a frame before the start time was dropped; the decoder may hold more
            }
        }
        if (state.draining) {
            if (!state.FlushNext()) {
                return S_FALSE;
            }
            continue;
        }
        const HRESULT fed = state.Feed(sample);
        if (fed != S_FALSE) {
            return fed;
        }
    }
}

} // namespace win::wm
