// The process-wide state of the engine's recording side. The GUI thread (the thread that loaded the
// library) alone reads and changes it: the exports and the hidden window's handler run there.
#pragma once

#include "core/Music.h"
#include "record/RecordTypes.h"
#include "win/WaveIn.h"

#include <cstddef>
#include <memory>
#include <vector>

// One capture buffer: the header the device fills and the data block it points to.
struct CaptureBuffer {
    win::WAVEHDR Header{};
    std::unique_ptr<char[]> Data;
};

// Where the writer of the running recording stands: buffers are written only while it is Writing.
enum class WriterPhase {
    None,         // no writer
    Initialising, // InitWriter has not returned yet
    Writing,      // InitWriter returned TRUE
    Stopped,      // a WriteSamples failed: nothing more is written, CloseWriter still runs
};

extern win::HWND HostWindow;        // receives WM_RECORD_LEVEL
extern TRecordParams CaptureParams; // the last StartRecord's record; its Channels rule the level report
extern bool RecordingActive;        // set from a started capture until StopRecord
extern bool RecordingPaused;        // buffers are reported but not written
extern win::HWAVEIN CaptureDevice;  // the open capture device, or none
extern std::vector<std::unique_ptr<CaptureBuffer>> CaptureBuffers; // every buffer that is not freed
extern std::unique_ptr<CMusic> CurrentWriter;
extern WriterPhase CurrentWriterPhase;
extern bool MusicClosed;          // IsMusicClosed
extern win::HWND RecordMsgWindow; // the hidden window of class "RecordMsgWnd"

// Capture buffers that belong to the device and have not been freed.
inline std::size_t CaptureBuffersOut() {
    return CaptureBuffers.size();
}
