// The one-time start of the decoder component: the hidden window, the component loaded by absolute path
// from the engine library's own folder, its descriptor filled in and started, and the event. GUI thread.
#pragma once

#include "win/Types.h"

#include <string>

// TRUE once the component is started (at once on every later call). A failed start keeps what it got
// to, so that a later call takes up from there.
win::BOOL InitMp3Engine();

// Where the component is looked for: beside the file that holds the engine's code.
std::string DecoderComponentPath();
