// The program's start-up before its main window, in its order, shared by the program and its start-up
// probe: the bridge for the engine's messages, the title, the device list, the queue and the engine.
#pragma once

// False when the engine could not be bound; the user has been told.
bool StartProgramUnits();
