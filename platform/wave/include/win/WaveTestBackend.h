// The stand-in for the sound server used by unit tests and benchmarks: a generated tone for wave-in and an
// output that plays nothing, each paced in real time or as fast as buffers are queued, with failures that
// a test can inject.
// ZORVANE_WAVE_BACKEND=test in the environment turns it on with its defaults at the first device call.
#pragma once

#include "win/WaveIn.h"
#include "win/WaveOut.h"

namespace win::wavetest {

enum class Pace { RealTime, AsFastAsQueued };
enum class FailAt { Nothing, Open, Prepare, Add, Start, MidRecording };

struct Config {
    double toneHz = 1000.0;
    double amplitude = 0.5; // of full scale
    Pace pace = Pace::AsFastAsQueued;
    FailAt failAt = FailAt::Nothing;
    MMRESULT failResult = MMSYSERR_ERROR;
    // Prepare/Add fail on this buffer (0-based); MidRecording stops delivering after this many buffers.
    UINT failAfter = 0;
    // Devices reported by waveInGetNumDevs.
    UINT deviceCount = 2;
    // Wave-out: how fast queued buffers are played, and what waveOutOpen answers when it refuses.
    Pace outputPace = Pace::AsFastAsQueued;
    MMRESULT outputOpenResult = MMSYSERR_NOERROR;
};

// Counted over every device of the test backend since the last ResetStats.
struct Stats {
    UINT opens;
    UINT closes;
    UINT openDevices; // open now; not cleared by ResetStats
    unsigned long long framesDelivered;
    UINT buffersDelivered; // filled to the end (a reset returns the others)
    UINT outputOpens;
    UINT outputCloses;
    UINT openOutputs;                     // open now; not cleared by ResetStats
    unsigned long long outputBytesPlayed; // a reset returns the rest unplayed
};

// The configuration applies to devices opened afterwards.
void Enable(const Config& config);
// Back to the sound server.
void Disable();
bool IsEnabled();
Stats GetStats();
void ResetStats();

} // namespace win::wavetest
