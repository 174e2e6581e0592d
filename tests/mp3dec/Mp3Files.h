// MP3 files for the decoder tests, encoded by the ffmpeg command from a generated tone, optionally wrapped
// in ID3 tags; and what a decode of them should give back.
#pragma once

#include "CaseNames.h"
#include "RecordTestFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mp3dectest {

using recordtest::TempFolder;
using testsupport::PrintTo;

enum class Rate { Constant, Variable };

struct TTone {
    int SampleRate = 44100;
    int Channels = 2;
    Rate Kind = Rate::Constant;
    int BitRateKbps = 128; // constant rate; a variable rate uses Quality
    int Quality = 2;       // 0 best .. 9 smallest
    bool Id3Tags = false;  // a 4 KiB ID3v2 tag in front and an ID3v1 tag at the end
    double Seconds = 3.0;
    double Hz = 1000.0;

    int FrameCount() const { return static_cast<int>(Seconds * SampleRate); }
    std::int64_t LengthMs() const { return std::int64_t{FrameCount()} * 1000 / SampleRate; }
    std::int64_t PcmBytes() const { return std::int64_t{FrameCount()} * Channels * 2; }
};

// A named tone for a table of cases.
struct TToneCase {
    const char* name;
    TTone tone;
};

struct TMp3File {
    std::string Path;          // empty when encoding failed
    std::int64_t TagBytes = 0; // bytes of the ID3 tags around the audio
};

// Writes the tone at half of full scale as an MP3 file named name in folder.
TMp3File MakeMp3(const TempFolder& folder, const std::string& name, const TTone& tone);

// Runs a program with its arguments (no shell) and returns its exit status, -1 when it could not run.
int RunProgram(const std::vector<std::string>& arguments);

// Frequency of the first channel of interleaved PCM, by upward zero crossings.
double ToneHz(const std::vector<std::int16_t>& samples, int channels, int sampleRate);
// Largest magnitude of the samples.
int Peak(const std::vector<std::int16_t>& samples);

} // namespace mp3dectest
