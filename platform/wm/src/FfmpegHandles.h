// Owners of FFmpeg's objects, each freed by its own function.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace win::wm {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct InputClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// An output context whose I/O context, if any, is owned separately.
struct OutputFree {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
// Frees a custom I/O context together with its buffer.
struct IoContextFree {
    void operator()(AVIOContext* context) const {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFree>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextFree>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;

} // namespace win::wm
