// CDecoderSession: the component's one decode at a time. The host's thread starts, seeks and stops it;
// a decoding thread of the session's own calls the host's output callbacks, writes only what CanWrite
// offers, and posts WM_DECODER_EOF to the host's window once the whole file is decoded.
#pragma once

#include "Mpg123Stream.h"
#include "mp3dec/DecoderDescriptor.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CDecoderSession {
public:
    // host: the descriptor whose Output, SetInfo and MainWindow the decoding thread uses.
    explicit CDecoderSession(const TDecoderDescriptor& host);
    ~CDecoderSession();
    CDecoderSession(const CDecoderSession&) = delete;
    CDecoderSession& operator=(const CDecoderSession&) = delete;

    // Stops what runs, opens the file and starts decoding: 0, or -1 when the file holds no MP3 audio or
    // the host has not filled in its callbacks.
    int Play(const char* fileName);
    // Returns once the decoding thread has left every callback. On the decoding thread itself (a callback
    // that stops its own decode) it only asks the thread to end after that callback.
    void Stop();
    int GetLength() const { return LengthMs.load(); }
    void SetPosition(int positionMs);

private:
    // PCM decoded ahead of the host's requests, handed over from Start to End. Decoding thread only.
    struct CReadAhead {
        explicit CReadAhead(std::size_t frameBytes);
        bool Empty() const { return Start == End; }
        void Drop();
        // Decodes whole blocks into the empty buffer until it is full, the stream ends or stop is set.
        void Fill(CMpg123Stream& stream, const std::atomic<bool>& stop);

        const std::size_t BlockBytes; // whole frames
        const std::size_t Capacity;
        std::unique_ptr<unsigned char[]> Pcm;
        std::size_t Start = 0;
        std::size_t End = 0;
        bool StreamEnded = false; // the stream has nothing after End
    };

    void Decode();
    // Seeks to a position that SetPosition left, if any, drops what was decoded ahead, and tells the host
    // through Flush.
    void TakePendingSeek(CReadAhead& ahead);
    // Waits a little for a change of mind (a stop or a seek) while the host takes no PCM.
    void WaitWhileHeld();
    void WakeDecoder();

    const TDecoderDescriptor& Host;
    std::unique_ptr<CMpg123Stream> Stream; // replaced only while no decoding thread runs
    std::thread Decoder;
    std::atomic<int> LengthMs{-1};
    std::atomic<bool> StopRequested{false};
    std::atomic<bool> AtEnd{false}; // a seek went to or past the end
    std::atomic<int> PendingSeekMs{-1};
    std::mutex WakeMutex;
    std::condition_variable Wake;
};
