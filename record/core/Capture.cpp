// Opening the capture device, the handling of each finished buffer and the close after the stop.
#include "core/Capture.h"

#include "core/EngineMessage.h"
#include "core/EngineState.h"
#include "core/Levels.h"
#include "win/Window.h"

#include <algorithm>
#include <memory>

namespace {

constexpr win::UINT HeaderSize = sizeof(win::WAVEHDR);

win::WAVEFORMATEX CaptureFormat() {
    win::WAVEFORMATEX format{};
    format.wFormatTag = win::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<win::WORD>(CaptureParams.Channels);
    format.nSamplesPerSec = static_cast<win::DWORD>(CaptureParams.SampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<win::WORD>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 18;
    return format;
}

std::unique_ptr<CaptureBuffer> MakeBuffer(win::DWORD byteCount) {
    auto buffer = std::make_unique<CaptureBuffer>();
    buffer->Data = std::make_unique_for_overwrite<char[]>(byteCount);
    buffer->Header.lpData = buffer->Data.get();
    buffer->Header.dwBufferLength = byteCount;
    return buffer;
}

// The buffer of this recording that header belongs to, or end().
auto FindBuffer(const win::WAVEHDR* header) {
    return std::find_if(CaptureBuffers.begin(), CaptureBuffers.end(),
                        [header](const auto& buffer) { return &buffer->Header == header; });
}

void WriteCaptured(const win::WAVEHDR& header) {
    if (RecordingPaused || CurrentWriterPhase != WriterPhase::Writing) {
        return;
    }
    bool written = false;
    try {
        written = CurrentWriter->WriteSamples(header.lpData, header.dwBytesRecorded) != win::FALSE;
    } catch (...) {
    }
    if (!written) {
        CurrentWriterPhase = WriterPhase::Stopped;
    }
}

// The last buffer is back after the stop. A writer still inside InitWriter (a stop from its message box's
// loop) is left to StartRecord, which closes it when InitWriter returns.
void FinishRecording() {
    win::waveInClose(CaptureDevice);
    CaptureDevice = nullptr;
    if (CurrentWriterPhase != WriterPhase::Initialising && CurrentWriter != nullptr) {
        CloseCurrentWriter();
    }
}

} // namespace

void CloseCurrentWriter() {
    try {
        CurrentWriter->CloseWriter();
    } catch (...) {
    }
    CurrentWriter.reset();
    CurrentWriterPhase = WriterPhase::None;
    MusicClosed = true;
}

bool OpenCapture(std::uint32_t deviceId) {
    const win::WAVEFORMATEX format = CaptureFormat();
    if (win::waveInOpen(&CaptureDevice, deviceId, &format, reinterpret_cast<win::DWORD_PTR>(RecordMsgWindow),
                        0, win::CALLBACK_WINDOW) != win::MMSYSERR_NOERROR) {
        CaptureDevice = nullptr;
        return false;
    }
    const auto byteCount = static_cast<win::DWORD>(format.nBlockAlign * CaptureParams.BufferSize);
    for (std::uint32_t i = 0; i < CaptureParams.BufferNumber; ++i) {
        auto buffer = MakeBuffer(byteCount);
        if (win::waveInPrepareHeader(CaptureDevice, &buffer->Header, HeaderSize) != win::MMSYSERR_NOERROR) {
            return false;
        }
        if (win::waveInAddBuffer(CaptureDevice, &buffer->Header, HeaderSize) != win::MMSYSERR_NOERROR) {
            win::waveInUnprepareHeader(CaptureDevice, &buffer->Header, HeaderSize);
            return false;
        }
        CaptureBuffers.push_back(std::move(buffer));
    }
    return win::waveInStart(CaptureDevice) == win::MMSYSERR_NOERROR;
}

void UnwindCapture() {
    if (CaptureDevice == nullptr) {
        return;
    }
    win::waveInReset(CaptureDevice);
    // The reset has posted every queued buffer back; those messages must never reach the handler.
    win::MSG message;
    while (win::PeekMessageA(&message, RecordMsgWindow, win::MM_WIM_DATA, win::MM_WIM_DATA, win::PM_REMOVE)) {
    }
    for (const auto& buffer : CaptureBuffers) {
        win::waveInUnprepareHeader(CaptureDevice, &buffer->Header, HeaderSize);
    }
    win::waveInClose(CaptureDevice);
    CaptureDevice = nullptr;
    CaptureBuffers.clear();
}

void OnCaptureData(win::HWAVEIN device, win::WAVEHDR* header) {
    const auto buffer = FindBuffer(header);
    if (device == nullptr || device != CaptureDevice || buffer == CaptureBuffers.end()) {
        return; // a buffer of a device that has been taken apart
    }
    // Reports of the writer wait until this buffer is queued again or freed.
    const EngineMessageHold hold;
    win::waveInUnprepareHeader(CaptureDevice, header, HeaderSize);
    PostLevels(static_cast<std::int32_t>(header->dwBytesRecorded),
               reinterpret_cast<const std::int16_t*>(header->lpData));
    WriteCaptured(*header);
    if (RecordingActive) {
        win::waveInPrepareHeader(CaptureDevice, header, HeaderSize);
        win::waveInAddBuffer(CaptureDevice, header, HeaderSize);
        return;
    }
    CaptureBuffers.erase(buffer);
    if (CaptureBuffers.empty()) {
        FinishRecording();
    }
}
