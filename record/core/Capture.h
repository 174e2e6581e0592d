// The capture side of a recording: the device and its buffers, from StartRecord to the last buffer back.
// GUI thread only.
#pragma once

#include "win/WaveIn.h"

#include <cstdint>

// Opens device deviceId for 16-bit PCM in CaptureParams' format with the hidden window as callback, queues
// CaptureParams.BufferNumber buffers and starts it. FALSE when any step failed; what was opened is then
// still there for UnwindCapture.
bool OpenCapture(std::uint32_t deviceId);

// Takes a capture apart at once, whatever state it is in: resets and closes the device, drops the buffers
// it has already handed back to the hidden window's queue and frees every buffer.
void UnwindCapture();

// Closes and releases the writer of a recording whose buffers are all back; the recording is closed.
void CloseCurrentWriter();

// The handler of MM_WIM_DATA: level report, writing, then re-queuing, or freeing after the stop; the last
// buffer back closes the device and the writer.
void OnCaptureData(win::HWAVEIN device, win::WAVEHDR* header);
