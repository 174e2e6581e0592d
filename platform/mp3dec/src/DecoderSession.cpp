// The decoding thread and the calls that start, seek and stop it.
#include "DecoderSession.h"

#include "win/Window.h"

#include <algorithm>
#include <chrono>

namespace {

// The most that one Write hands over: what the host offers at most.
constexpr std::size_t MaxBlockBytes = 32768;
// Blocks decoded in one go before they are handed over one at a time. The host sleeps between its
// blocks, and decoding a frame or seven after each sleep, with cold caches, costs half as much again.
constexpr std::size_t ReadAheadBlocks = 16;
// How often a held decoder asks again whether it may write.
constexpr auto HeldPollInterval = std::chrono::milliseconds(5);

} // namespace

CDecoderSession::CReadAhead::CReadAhead(std::size_t frameBytes)
    : BlockBytes(MaxBlockBytes - MaxBlockBytes % frameBytes), Capacity(BlockBytes * ReadAheadBlocks) {}

void CDecoderSession::CReadAhead::Drop() {
    Start = 0;
    End = 0;
    StreamEnded = false;
}

void CDecoderSession::CReadAhead::Fill(CMpg123Stream& stream, const std::atomic<bool>& stop) {
    // Taken at the first PCM, so that a probe, which never takes any, costs nothing.
    if (!Pcm) {
        Pcm = std::make_unique_for_overwrite<unsigned char[]>(Capacity);
    }
    Start = 0;
    End = 0;
    // Block by block, as if each were asked for on its own, so that the PCM is the same.
    while (!StreamEnded && !stop && End + BlockBytes <= Capacity) {
        std::size_t byteCount = 0;
        StreamEnded = stream.Read(Pcm.get() + End, BlockBytes, byteCount) == CMpg123Stream::ReadStatus::End;
        End += byteCount;
    }
}

CDecoderSession::CDecoderSession(const TDecoderDescriptor& host) : Host(host) {}

CDecoderSession::~CDecoderSession() {
    Stop();
}

int CDecoderSession::Play(const char* fileName) {
    Stop();
    const bool hostReady = Host.Output != nullptr && Host.SetInfo != nullptr;
    Stream = hostReady && fileName != nullptr ? CMpg123Stream::Open(fileName) : nullptr;
    if (!Stream) {
        return -1;
    }
    LengthMs = static_cast<int>(std::min<std::int64_t>(Stream->Info().LengthMs, INT32_MAX));
    StopRequested = false;
    AtEnd = false;
    PendingSeekMs = -1;
    Decoder = std::thread(&CDecoderSession::Decode, this);
    return 0;
}

void CDecoderSession::Stop() {
    StopRequested = true;
    WakeDecoder();
    if (!Decoder.joinable()) {
        Stream.reset();
        LengthMs = -1;
        return;
    }
    if (Decoder.get_id() == std::this_thread::get_id()) {
        return; // the next Play or Stop joins it
    }
    Decoder.join();
    Stream.reset();
    LengthMs = -1;
}

void CDecoderSession::SetPosition(int positionMs) {
    PendingSeekMs = std::max(positionMs, 0);
    WakeDecoder();
}

void CDecoderSession::WakeDecoder() {
    const std::lock_guard lock(WakeMutex);
    Wake.notify_all();
}

void CDecoderSession::WaitWhileHeld() {
    std::unique_lock lock(WakeMutex);
    Wake.wait_for(lock, HeldPollInterval,
                  [this] { return StopRequested.load() || PendingSeekMs.load() >= 0; });
}

void CDecoderSession::TakePendingSeek(CReadAhead& ahead) {
    const int positionMs = PendingSeekMs.exchange(-1);
    if (positionMs < 0) {
        return;
    }
    // Nothing decoded at the old position goes out after the seek.
    ahead.Drop();
    AtEnd = !Stream->Seek(positionMs);
    Host.Output->Flush(positionMs);
}

void CDecoderSession::Decode() {
    const TOutputDescriptor& output = *Host.Output;
    const TStreamInfo& info = Stream->Info();
    output.Open(info.SampleRate, info.Channels, 16);
    Host.SetInfo(info.BitRateKbps, info.SampleRate / 1000, info.Channels);
    const auto frameBytes = static_cast<std::size_t>(Stream->FrameBytes());
    CReadAhead ahead(frameBytes);
    while (!StopRequested) {
        TakePendingSeek(ahead);
        if (AtEnd) {
            break;
        }
        const int offered = output.CanWrite();
        // A seek that came while the host was asked goes first: no PCM of the old position follows it.
        if (StopRequested || PendingSeekMs >= 0) {
            continue;
        }
        std::size_t capacity = std::min(static_cast<std::size_t>(std::max(offered, 0)), MaxBlockBytes);
        capacity -= capacity % frameBytes;
        if (capacity == 0) {
            WaitWhileHeld();
            continue;
        }
        if (ahead.Empty()) {
            ahead.Fill(*Stream, StopRequested);
        }
        const std::size_t byteCount = std::min(capacity, ahead.End - ahead.Start);
        if (byteCount > 0) {
            output.Write(reinterpret_cast<const char*>(ahead.Pcm.get() + ahead.Start),
                         static_cast<int>(byteCount));
            ahead.Start += byteCount;
        }
        if (ahead.Empty() && ahead.StreamEnded) {
            AtEnd = true;
        }
    }
    if (AtEnd && !StopRequested) {
        win::PostMessageA(Host.MainWindow, WM_DECODER_EOF, 0, 0);
    }
}
