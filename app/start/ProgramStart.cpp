#include "start/ProgramStart.h"

#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"
#include "start/StartupPrefetch.h"
#include "window/Zorvane.h"

bool StartProgramUnits() {
    InstallEngineBridge();
    SetApplicationTitle(QStringLiteral("Zorvane"));
    // While the sound server answers the mixer's questions taken ahead.
    ReadyImagePlugins();
    InitMixerUnit();
    InitQueueUnit();
    return BindEngineLibrary();
}
