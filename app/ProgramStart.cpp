#include "ProgramStart.h"

#include "EngineBridge.h"
#include "MixerDevices.h"
#include "StartupPrefetch.h"
#include "Zorvane.h"
#include "queue.h"

bool StartProgramUnits() {
    InstallEngineBridge();
    SetApplicationTitle(QStringLiteral("Zorvane"));
    // While the sound server answers the mixer's questions taken ahead.
    ReadyImagePlugins();
    InitMixerUnit();
    InitQueueUnit();
    return BindEngineLibrary();
}
