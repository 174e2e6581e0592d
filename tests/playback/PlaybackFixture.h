// The fixture of the tests that play through libRecord.so as the program does: the library bound on the
// test's thread, the playback host, recorded message boxes, a folder and WAV files made for the test.
#pragma once

#include "MessageBoxRecorder.h"
#include "PlaybackHost.h"
#include "engine/RecordIO.h"
#include "RecordTestFiles.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace playbacktest {

struct TWavShape {
    int Channels = 2;
    int Bits = 16;
    int Rate = 44100;
    int Frames = 44100;
    double ToneHz = 440.0;
    double Amplitude = 16384; // of 32767, for 16-bit files
};

// Bytes of the data chunk that a playback from startMs hands to the output.
std::uint64_t BytesFrom(const TWavShape& shape, std::uint32_t startMs);

class EnginePlayback : public testing::Test {
protected:
    EnginePlayback();
    void SetUp() override;

    // A WAV file of a sine tone; 8-bit files hold a square wave of the same period.
    std::string WriteWav(const std::string& name, const TWavShape& shape);
    // PlayFile with the info CheckFileInfo gives.
    void Play(const std::string& fileName, std::uint32_t startMs = 0);

    recordtest::TempFolder folder_;
    testsupport::MessageBoxRecorder boxes_;
    PlaybackHost host_;
};

} // namespace playbacktest
