// The engine's side of the decoder component: the output record of callbacks that the component calls on
// its own thread, and the do-nothing entries that fill the rest of both records.
#pragma once

#include "mp3dec/DecoderDescriptor.h"

extern TOutputDescriptor OutputDescriptor;

int OutOpen(int sampleRate, int channels, int bitsPerSample);
int OutWrite(const char* data, int byteCount);
int OutCanWrite();
void OutFlush(int timeMs);
// The time written so far plus the time base, in ms; the time base alone before the first OutOpen.
int OutGetTime();
void DecoderSetInfo(int bitRateKbps, int ignored, int channels);
void DecoderNoOp();
int DecoderReturnZero();
