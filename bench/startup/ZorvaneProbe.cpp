// The program's start-up, in its order, up to the first paint of the main window.
#include "FirstPaint.h"
#include "start/ProgramStart.h"
#include "start/StartupPrefetch.h"
#include "window/Zorvane.h"

#include <QApplication>

int main(int argc, char** argv) {
    const TStartupPrefetch prefetch;
    QApplication application(argc, argv);
    if (!StartProgramUnits()) {
        return 1;
    }
    TZorvane window(QStringLiteral(ZORVANE_RUNTIME_DIR "/"));
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
