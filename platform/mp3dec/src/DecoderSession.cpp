// The decoding thread and the calls that start, seek and stop it.
#include "DecoderSession.h"

#include "win/Window.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The most that one Write hands over: what the host offers at most.
constexpr std::size_t MaxBlockBytes = 32768;
// How often a held decoder asks again whether it may write.
constexpr auto HeldPollInterval = std::chrono::milliseconds(5);

} // namespace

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

void CDecoderSession::TakePendingSeek() {
    const int positionMs = PendingSeekMs.exchange(-1);
    if (positionMs < 0) {
        return;
    }
    AtEnd = !Stream->Seek(positionMs);
    Host.Output->Flush(positionMs);
}

void CDecoderSession::Decode() {
    const TOutputDescriptor& output = *Host.Output;
    const TStreamInfo& info = Stream->Info();
    output.Open(info.SampleRate, info.Channels, 16);
    Host.SetInfo(info.BitRateKbps, info.SampleRate / 1000, info.Channels);
    const auto frameBytes = static_cast<std::size_t>(Stream->FrameBytes());
    std::vector<unsigned char> block(MaxBlockBytes);
    while (!StopRequested) {
        TakePendingSeek();
        if (AtEnd) {
            break;
        }
        const int offered = output.CanWrite();
        // A seek that came while the host was asked goes first: no PCM of the old position follows it.
        if (StopRequested || PendingSeekMs >= 0) {
            continue;
        }
        std::size_t capacity = std::min(static_cast<std::size_t>(std::max(offered, 0)), block.size());
        capacity -= capacity % frameBytes;
        if (capacity == 0) {
            WaitWhileHeld();
            continue;
        }
        std::size_t byteCount = 0;
        const auto status = Stream->Read(block.data(), capacity, byteCount);
        if (byteCount > 0) {
            output.Write(reinterpret_cast<const char*>(block.data()), static_cast<int>(byteCount));
        }
        if (status == CMpg123Stream::ReadStatus::End) {
            AtEnd = true;
        }
    }
    if (AtEnd && !StopRequested) {
        win::PostMessageA(Host.MainWindow, WM_DECODER_EOF, 0, 0);
    }
}
