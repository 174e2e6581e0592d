// The queue runner: the 500 ms scheduler and the run after every stop, and the queue dialog's launcher.
#include "window/Zorvane.h"

void TZorvane::RunQueueRunner(QObject* Sender) {
    if (!FStopping && !FClosing) {
        tmQueueTimer(Sender);
    }
}

// The queue dialog and the scheduler's rules are not built yet.
void TZorvane::tbQueueClick(QObject*) {}
void TZorvane::tmQueueTimer(QObject*) {}
