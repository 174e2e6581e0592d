// The recording exports' work: start, stop, pause and the closed state. GUI thread only.
#pragma once

#include "record/RecordTypes.h"

#include <cstdint>

// 1 when capture has started into a writer whose output is open, 0 otherwise (nothing is then left open).
win::BOOL StartRecording(const TRecordParams* params, const char* fileName, win::BOOL continueExisting,
                         std::int32_t positionMs, std::int32_t oldLengthMs, std::uint32_t deviceId,
                         win::HWND notifyWindow);
// Resets the device; the returned buffers then close the writer one dispatch at a time.
void StopRecording();
// After every failure of StartRecording and for exceptions out of it: nothing of that attempt stays.
void AbandonRecording();
