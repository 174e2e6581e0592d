// What a WAV reader's worker thread works on. The thread and the CWavMusic share it; the thread touches
// nothing of the CWavMusic, so the object may go while the thread still runs.
#pragma once

#include "wav/WavLayout.h"
#include "wav/WavMusic.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

struct TWavReadJob {
    win::UniqueMmio File;   // positioned at the start of the data
    std::string FileName;   // for the reports of the thread
    CMusic* Sink = nullptr; // not owned; gets CloseWriter once, as the thread's last use of it
    TPcmFormat Format{};
    std::int64_t DataOffset = 0;
    std::uint64_t DataBytes = 0;
    std::int64_t StartMs = 0;
    std::atomic<bool> StopRequested{false};
    std::array<char, 32768> Block{};
};
