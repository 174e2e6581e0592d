// CPlaybackMusic: the sink of every playback. A reader pushes PCM into it from its delivery thread; the
// player queues a copy of each block at the wave-out device and keeps about one second queued by sleeping
// on that thread. The device returns each buffer to the host's window, the host hands it back through
// PlayWomDone on the GUI thread, and the player frees it there. The end of a playback is decided once, on
// the GUI thread, when the reader has closed the player and every buffer is back.
#pragma once

#include "core/Music.h"
#include "win/WaveOut.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// The wave-out format of a player: PCM in its reader's channels, rate and sample width.
win::WAVEFORMATEX PlaybackFormat(const TMusicAttributes& attributes);

// How long a reader sleeps after queuing a block of blockBytes: whatever part of queuedBytes lies beyond
// one second of audio, or beyond one block and a margin where a block lasts longer than that, in ms; 0 for
// a format with a zero value. The queue counts a block until it is all played, so a reader that wakes then
// still finds at least the margin queued.
std::int64_t PlaybackSleepMs(std::int64_t queuedBytes, std::int64_t blockBytes, std::int32_t channels,
                             std::int32_t bitsPerSample, std::int32_t sampleRate);

// The text shown when the output device refuses to open.
const char* WaveOutOpenErrorText(win::MMRESULT result);

// Threads: InitWriter, OnWomDone, OnClosed and Stop run on the GUI thread; WriteSamples and CloseWriter on
// the reader's delivery thread (the MP3 reader closes from the GUI thread). The counters and flags that both
// use are atomic; the rest belongs to the GUI thread.
class CPlaybackMusic : public CMusic {
public:
    explicit CPlaybackMusic(win::HWND notifyWindow);
    ~CPlaybackMusic() override;

    BOOL GetMusicInfo() override { return ReturnTrueStub(); }
    BOOL GetSongInfo() override { return ReturnTrueStub(); }
    BOOL StartConvert(CMusic* sink) override { return ReturnTrueStub(sink); }
    BOOL CancelConvert() override { return ReturnTrueStub(); }
    BOOL SetSongInfo() override { return ReturnTrueStub(); }
    // Opens the default output with NotifyWindow as callback window; reports and gives FALSE on failure.
    BOOL InitWriter() override;
    // Queues a copy of the block and paces the caller. FALSE at once when the device is not open, the
    // player is closing or the format is not known, and when the block could not be queued.
    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    // The reader is done. At a natural end the queued buffers play out; after a stop, a refused block or
    // a failed start the device is reset so that they come back at once. Only the first call counts.
    BOOL CloseWriter() override;

    // One returned buffer: level report, freeing, and the end once the last one is back.
    void OnWomDone(win::WAVEHDR* header);
    // The close that CloseWriter posted has reached the GUI thread.
    void OnClosed();
    // StopPlay: no end message; what is queued is cut at once and a pacing sleep ends.
    void Stop();
    // A step of the start failed: the playback ends without playing.
    void Abandon();

    // The reader that feeds this player; released at the end, when nothing of it runs any more.
    std::unique_ptr<CMusic> Reader;

    std::atomic<std::int32_t> BuffersOut{0};
    std::atomic<std::int32_t> QueuedBytes{0};
    win::HWAVEOUT WaveOut = nullptr;
    win::HWND NotifyWindow;
    std::atomic<std::int32_t> StoppedByUser{0};
    std::atomic<std::int32_t> Closing{0};

private:
    // Ends the playback once the close has arrived and every buffer is back.
    void Settle();
    // Unregisters, closes the device, posts WM_PLAYBACK_END unless stopped, releases the reader and
    // deletes the player.
    void End();
    // Delivery thread: queues the copy unless the user has stopped; FALSE when it was not queued.
    bool Queue(win::WAVEHDR& header);
    // Delivery thread: sleeps sleepMs, or less when the user stops meanwhile.
    void Pace(std::int64_t sleepMs);

    std::atomic<bool> CutAtClose{false}; // a refused block or a failed start
    bool CloseSeen = false;              // GUI thread
    // Orders a block's queuing against Stop's reset, so that nothing is queued after the cut; Stop wakes
    // the pacing sleep through StopWake.
    std::mutex StopLock;
    std::condition_variable StopWake;
};
