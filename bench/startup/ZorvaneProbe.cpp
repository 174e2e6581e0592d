// The program's start-up, in its order, up to the first paint of the main window.
#include "EngineBridge.h"
#include "FirstPaint.h"
#include "MixerDevices.h"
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
    TZorvane window(QStringLiteral(ZORVANE_RUNTIME_DIR "/"));
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
