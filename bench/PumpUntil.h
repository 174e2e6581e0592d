// The benchmarks' stand-in for the host's message loop.
#pragma once

#include "win/Window.h"

namespace bench {

// Dispatches the thread's messages until done() holds, waiting at most 1 ms between looks.
inline void PumpUntil(bool (*done)()) {
    while (!done()) {
        win::DrainMessages();
        win::WaitMessageTimeout(1);
    }
}

} // namespace bench
