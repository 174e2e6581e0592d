// The program's entry: the start-up order of the device list, the queue and the engine, then the main
// window and the message loop.
#include "EngineBridge.h"
#include "MixerDevices.h"
#include "ProgramFolder.h"
#include "StartupPrefetch.h"
#include "Zorvane.h"
#include "queue.h"

#include <QApplication>

int main(int argc, char** argv) {
    const TStartupPrefetch prefetch;
    QApplication application(argc, argv);
    InstallEngineBridge();
    SetApplicationTitle(QStringLiteral("Zorvane"));

    InitMixerUnit();
    InitQueueUnit();
    if (!BindEngineLibrary()) {
        return 1;
    }

    TZorvane window(ProgramFolderPath());
    window.show();
    const int result = application.exec();
    window.EndRecordingAtExit();
    return result;
}
