// StartRecord and StopRecord: parameters checked before anything is opened, the device opened before the
// writer's output, and a full unwind when either fails.
#include "core/Recording.h"

#include "core/Capture.h"
#include "core/EngineState.h"
#include "core/MusicFactory.h"
#include "core/RecordMsgWnd.h"

namespace {

bool ParamsUsable(const TRecordParams& params) {
    if (params.RecordType < RECORD_TYPE_WAV || params.RecordType > RECORD_TYPE_WMA ||
        params.BufferNumber == 0 || params.BufferSize <= 0 ||
        (params.Channels != 1 && params.Channels != 2) || params.SampleRate <= 0) {
        return false;
    }
    if (params.RecordType != RECORD_TYPE_WAV && params.BitRate <= 0) {
        return false;
    }
    // One buffer's bytes must fit the level report's signed 32-bit count.
    const auto bufferBytes = static_cast<std::uint64_t>(params.BufferSize) * params.Channels * 2;
    return bufferBytes <= static_cast<std::uint64_t>(INT32_MAX);
}

// The previous recording is still closing: its buffers are coming back or its writer is open.
bool StopStillFinishing() {
    return CurrentWriter != nullptr || CaptureDevice != nullptr || CaptureBuffersOut() > 0;
}

bool HiddenWindowReady() {
    if (RecordMsgWindow == nullptr) {
        RecordMsgWindow = CreateRecordMsgWnd();
    }
    return RecordMsgWindow != nullptr;
}

} // namespace

void AbandonRecording() {
    UnwindCapture();
    CurrentWriter.reset();
    CurrentWriterPhase = WriterPhase::None;
    RecordingActive = false;
}

win::BOOL StartRecording(const TRecordParams* params, const char* fileName, win::BOOL continueExisting,
                         std::int32_t positionMs, std::int32_t oldLengthMs, std::uint32_t deviceId,
                         win::HWND notifyWindow) {
    if (RecordingActive || params == nullptr || fileName == nullptr || !ParamsUsable(*params) ||
        StopStillFinishing() || !HiddenWindowReady()) {
        return win::FALSE;
    }
    std::unique_ptr<CMusic> writer = CreateMusicByType(params->RecordType, fileName);
    if (writer == nullptr) {
        return win::FALSE;
    }
    HostWindow = notifyWindow;
    CaptureParams = *params;
    RecordingPaused = false;
    if (!OpenCapture(deviceId)) {
        AbandonRecording();
        return win::FALSE;
    }
    RecordingActive = true;
    writer->ContinueExisting = continueExisting;
    writer->OldLengthMs = oldLengthMs;
    writer->PositionMs = positionMs;
    writer->MusicAttributes.BitsPerSample = 16;
    writer->MusicAttributes.BitRate = params->BitRate;
    writer->MusicAttributes.Channels = params->Channels & 0xFFFF;
    writer->MusicAttributes.SampleRate = params->SampleRate;
    CurrentWriter = std::move(writer);
    // Buffers that come back while InitWriter shows a message box are reported and queued again, not written.
    CurrentWriterPhase = WriterPhase::Initialising;
    if (CurrentWriter->InitWriter() == win::FALSE) {
        AbandonRecording();
        return win::FALSE;
    }
    CurrentWriterPhase = WriterPhase::Writing;
    MusicClosed = false;
    if (CaptureDevice == nullptr) {
        // Stopped from inside InitWriter's message box, and every buffer is already back.
        CloseCurrentWriter();
    }
    return win::TRUE;
}

void StopRecording() {
    if (!RecordingActive) {
        return;
    }
    RecordingActive = false;
    win::waveInReset(CaptureDevice);
}
