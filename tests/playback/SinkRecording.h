// Playback through the private server, heard as a listener would: the engine's output goes to the second
// null sink, whose monitor a stream of the test's own records. The default sink stays free for the tests
// that record from it.
#pragma once

#include "PlaybackHost.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace playbacktest {

// Makes the second sink the engine's default output. Takes effect when the process first reaches the
// server, so call it before anything there does (SetUpTestSuite).
void SendPlaybackToSecondSink();

// Records the second sink's monitor while play() starts a playback that reports to host: until the playback
// ended by itself or, with stopAfter, until that many of its buffers came back and StopPlay cut it; then
// what was still on its way. The left channel, at 44.1 kHz.
std::vector<std::int16_t> RecordPlayback(PlaybackHost& host, const std::function<void()>& play,
                                         std::size_t stopAfter = 0);

struct TStoppedPlayback {
    std::vector<std::int16_t> Left;
    std::size_t StopFrame = 0; // frames of the monitor recorded when StopPlay was called
    double StopCallMs = 0;     // how long StopPlay held its caller
};
// Records the second sink's monitor while play() starts a playback that StopPlay cuts stopAfterMs later;
// then what was still on its way.
TStoppedPlayback RecordStoppedPlayback(PlaybackHost& host, const std::function<void()>& play,
                                       int stopAfterMs);

struct TToneSpan {
    std::size_t First = 0; // frames
    std::size_t Last = 0;
    double Ms() const;
};
// Where a tone at half of full scale lies in a recording; an empty span when it never came.
TToneSpan FindTone(const std::vector<std::int16_t>& left);

struct TWholeTone {
    double ToneHz;
    double Ms;
    double ToleranceMs;
    // Largest jump off the sine allowed inside the tone: rounding for PCM, more for a lossy codec.
    double MaxStep = 200;
};
// The longest run of near-silence inside the tone, in ms: a drop-out of the playback.
double LongestGapMs(const std::vector<std::int16_t>& left);

// The tone arrived as one clean sine at half of full scale, lasting the expected time.
void ExpectWholeTone(const std::vector<std::int16_t>& left, const TWholeTone& tone);

} // namespace playbacktest
