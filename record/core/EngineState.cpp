// Definitions of the process-wide state. Everything here is constant-initialised, so that the library's
// start-up (CRecordApp, run while the library's static objects are being built) finds it ready.
#include "core/EngineState.h"

constinit win::HWND HostWindow = nullptr;
constinit TRecordParams CaptureParams{};
constinit bool RecordingActive = false;
constinit bool RecordingPaused = false;
constinit win::HWAVEIN CaptureDevice = nullptr;
constinit std::vector<std::unique_ptr<CaptureBuffer>> CaptureBuffers;
constinit std::unique_ptr<CMusic> CurrentWriter;
constinit WriterPhase CurrentWriterPhase = WriterPhase::None;
constinit bool MusicClosed = false;
constinit win::HWND RecordMsgWindow = nullptr;

namespace {

// Destroyed before the buffers above: a device still open when the library is unloaded must not go on
// filling freed memory.
struct CaptureDeviceAtUnload {
    ~CaptureDeviceAtUnload() {
        if (CaptureDevice != nullptr) {
            win::waveInReset(CaptureDevice);
            win::waveInClose(CaptureDevice);
        }
    }
} captureDeviceAtUnload;

} // namespace
