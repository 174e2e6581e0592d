#include "ProgramStart.h"

#include "EngineBridge.h"
#include "MixerDevices.h"
#include "Zorvane.h"
#include "queue.h"

bool StartProgramUnits() {
    InstallEngineBridge();
    SetApplicationTitle(QStringLiteral("Zorvane"));
    InitMixerUnit();
    InitQueueUnit();
    return BindEngineLibrary();
}
