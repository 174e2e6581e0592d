// CPlaybackMusic: the output format, the pacing of the reader, the open error texts, and the way from a
// queued block to the end of the playback.
#include "playback/PlaybackMusic.h"

#include "core/Levels.h"
#include "playback/Playback.h"
#include "playback/PlaybackMap.h"
#include "win/Window.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr win::WORD FormatExtraSize = 18;
// The reader may run this far ahead of the device.
constexpr std::int64_t QueuedAheadMs = 1000;
// What is still queued when a reader of long blocks wakes: time to read and queue its next block.
constexpr std::int64_t QueuedMarginMs = 500;

constexpr std::array<std::pair<win::MMRESULT, const char*>, 6> OpenErrorTexts{{
    {win::MMSYSERR_BADDEVICEID, "Specified device identifier is out of range."},
    {win::MMSYSERR_ALLOCATED, "Specified resource is already allocated."},
    {win::MMSYSERR_NODRIVER, "No device driver is present."},
    {win::MMSYSERR_NOMEM, "Unable to allocate or lock memory."},
    {win::WAVERR_BADFORMAT, "Attempted to open with an unsupported waveform-audio format."},
    {win::WAVERR_SYNC,
     "The device is synchronous but waveOutOpen was called without using the WAVE_ALLOWSYNC flag."},
}};

// One queued block: the header the device returns and the copy it plays. While the device has it, the
// header's dwUser is the only pointer to it.
struct TOutputBuffer {
    win::WAVEHDR Header{};
    std::unique_ptr<char[]> Data;
};

bool HasFormat(const TMusicAttributes& attributes) {
    return attributes.Channels > 0 && attributes.BitsPerSample > 0 && attributes.SampleRate > 0;
}

} // namespace

win::WAVEFORMATEX PlaybackFormat(const TMusicAttributes& attributes) {
    win::WAVEFORMATEX format{};
    format.wFormatTag = win::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<win::WORD>(attributes.Channels);
    format.nSamplesPerSec = static_cast<win::DWORD>(attributes.SampleRate);
    format.wBitsPerSample = static_cast<win::WORD>(attributes.BitsPerSample);
    format.nBlockAlign = static_cast<win::WORD>(format.wBitsPerSample / 8 * format.nChannels);
    format.nAvgBytesPerSec = format.wBitsPerSample * format.nSamplesPerSec / 8 * format.nChannels;
    format.cbSize = FormatExtraSize;
    return format;
}

std::int64_t PlaybackSleepMs(std::int64_t queuedBytes, std::int64_t blockBytes, std::int32_t channels,
                             std::int32_t bitsPerSample, std::int32_t sampleRate) {
    if (channels <= 0 || bitsPerSample <= 0 || sampleRate <= 0) {
        return 0;
    }
    const auto toMs = [&](std::int64_t bytes) {
        return bytes * 8000 / channels / bitsPerSample / sampleRate;
    };
    const std::int64_t aheadMs = std::max(QueuedAheadMs, toMs(blockBytes) + QueuedMarginMs);
    const std::int64_t queuedMs = toMs(queuedBytes);
    return queuedMs > aheadMs ? queuedMs - aheadMs : 0;
}

const char* WaveOutOpenErrorText(win::MMRESULT result) {
    for (const auto& [code, text] : OpenErrorTexts) {
        if (code == result) {
            return text;
        }
    }
    return "WaveOutOpen failed. unknown error.";
}

CPlaybackMusic::CPlaybackMusic(win::HWND notifyWindow) : CMusic(nullptr), NotifyWindow(notifyWindow) {}

CPlaybackMusic::~CPlaybackMusic() = default;

BOOL CPlaybackMusic::InitWriter() {
    const win::WAVEFORMATEX format = PlaybackFormat(MusicAttributes);
    const win::MMRESULT result =
        win::waveOutOpen(&WaveOut, win::WAVE_MAPPER, &format, reinterpret_cast<win::DWORD_PTR>(NotifyWindow),
                         0, win::CALLBACK_WINDOW | win::WAVE_ALLOWSYNC);
    if (result == win::MMSYSERR_NOERROR) {
        return win::TRUE;
    }
    WaveOut = nullptr;
    ReportError(WaveOutOpenErrorText(result));
    return win::FALSE;
}

BOOL CPlaybackMusic::WriteSamples(const void* data, std::uint64_t byteCount) {
    if (WaveOut == nullptr || Closing.load() != 0 || !HasFormat(MusicAttributes)) {
        return win::FALSE;
    }
    const auto size = static_cast<win::DWORD>(byteCount);
    if (size == 0) {
        return win::TRUE;
    }
    std::unique_ptr<TOutputBuffer> buffer;
    try {
        buffer = std::make_unique<TOutputBuffer>();
        buffer->Data = std::make_unique_for_overwrite<char[]>(size);
    } catch (const std::bad_alloc&) {
        // The reader stops and closes; what is queued then comes back at once.
        CutAtClose = true;
        return win::FALSE;
    }
    std::memcpy(buffer->Data.get(), data, size);
    win::WAVEHDR& header = buffer->Header;
    header.lpData = buffer->Data.get();
    header.dwBufferLength = size;
    header.dwUser = reinterpret_cast<win::DWORD_PTR>(buffer.get());
    // Counted before the device has it, so that a buffer coming back at once cannot take the count below
    // what is really out.
    BuffersOut.fetch_add(1);
    const std::int32_t queued =
        QueuedBytes.fetch_add(static_cast<std::int32_t>(size)) + static_cast<std::int32_t>(size);
    if (!Queue(header)) {
        // Stopped, or a lost device: nothing will come back for this block.
        QueuedBytes.fetch_sub(static_cast<std::int32_t>(size));
        BuffersOut.fetch_sub(1);
        CutAtClose = true;
        return win::FALSE;
    }
    // The device owns it now; OnWomDone takes it back through dwUser.
    static_cast<void>(buffer.release());
    Pace(PlaybackSleepMs(queued, size, MusicAttributes.Channels, MusicAttributes.BitsPerSample,
                         MusicAttributes.SampleRate));
    return win::TRUE;
}

bool CPlaybackMusic::Queue(win::WAVEHDR& header) {
    const std::lock_guard lock(StopLock);
    if (StoppedByUser.load() != 0) {
        return false;
    }
    win::waveOutPrepareHeader(WaveOut, &header, sizeof header);
    if (win::waveOutWrite(WaveOut, &header, sizeof header) != win::MMSYSERR_NOERROR) {
        win::waveOutUnprepareHeader(WaveOut, &header, sizeof header);
        return false;
    }
    return true;
}

void CPlaybackMusic::Pace(std::int64_t sleepMs) {
    if (sleepMs <= 0) {
        return;
    }
    std::unique_lock lock(StopLock);
    StopWake.wait_for(lock, std::chrono::milliseconds(sleepMs), [this] { return StoppedByUser.load() != 0; });
}

BOOL CPlaybackMusic::CloseWriter() {
    if (Closing.exchange(1) != 0) {
        return win::TRUE;
    }
    if (WaveOut != nullptr && (StoppedByUser.load() != 0 || CutAtClose.load())) {
        win::waveOutReset(WaveOut);
    }
    // The last use of the player on this thread: the GUI thread may end it from here on.
    PostPlaybackClosed(this);
    return win::TRUE;
}

void CPlaybackMusic::OnWomDone(win::WAVEHDR* header) {
    std::unique_ptr<TOutputBuffer> buffer(reinterpret_cast<TOutputBuffer*>(header->dwUser));
    PostLevels(static_cast<std::int32_t>(header->dwBufferLength),
               reinterpret_cast<const std::int16_t*>(header->lpData));
    QueuedBytes.fetch_sub(static_cast<std::int32_t>(header->dwBufferLength));
    BuffersOut.fetch_sub(1);
    win::waveOutUnprepareHeader(WaveOut, header, sizeof *header);
    buffer.reset();
    Settle();
}

void CPlaybackMusic::OnClosed() {
    CloseSeen = true;
    Settle();
}

void CPlaybackMusic::Stop() {
    {
        // A block being queued goes in before the cut, or not at all.
        const std::lock_guard lock(StopLock);
        StoppedByUser = 1;
        if (WaveOut != nullptr) {
            win::waveOutReset(WaveOut);
        }
    }
    StopWake.notify_all();
}

void CPlaybackMusic::Abandon() {
    CutAtClose = true;
    CloseWriter();
}

void CPlaybackMusic::Settle() {
    if (CloseSeen && BuffersOut.load() == 0) {
        End();
    }
}

void CPlaybackMusic::End() {
    if (WaveOut != nullptr) {
        PlaybackMap.Remove(WaveOut);
        win::waveOutClose(WaveOut);
        WaveOut = nullptr;
    }
    if (StoppedByUser.load() == 0) {
        win::PostMessageA(NotifyWindow, WM_PLAYBACK_END, 0, 0);
    }
    // Its delivery has ended: CloseWriter was its last call, and a reader's destructor waits for what of
    // it may still run.
    Reader.reset();
    DiscardPlayer(this);
}
