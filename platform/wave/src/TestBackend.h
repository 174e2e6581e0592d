// The counters of the test backend, and the two backends' instances.
#pragma once

#include "WaveBackend.h"
#include "win/WaveTestBackend.h"

#include <atomic>

namespace win {

namespace wavetest {
struct Counters {
    std::atomic<UINT> opens{0};
    std::atomic<UINT> closes{0};
    std::atomic<UINT> openDevices{0};
    std::atomic<unsigned long long> framesDelivered{0};
    std::atomic<UINT> buffersDelivered{0};
    std::atomic<UINT> outputOpens{0};
    std::atomic<UINT> outputCloses{0};
    std::atomic<UINT> openOutputs{0};
    std::atomic<unsigned long long> outputBytesPlayed{0};
};
Counters& TheCounters();
} // namespace wavetest

WaveBackend& TestBackend();
WaveBackend& PulseBackend();

} // namespace win
