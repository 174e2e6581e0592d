// The program's entry: its start-up units, then the main window and the message loop.
#include "start/ProgramFolder.h"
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

    TZorvane window(ProgramFolderPath());
    window.show();
    const int result = application.exec();
    window.EndRecordingAtExit();
    return result;
}
