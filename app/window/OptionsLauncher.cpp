// The Option button and the "Setting ..." item: the options dialog, with the main window out of the
// topmost band while it is open so that the dialog and its boxes can stand above it.
#include "dialogs/OptionsDialog.h"
#include "window/Zorvane.h"

void TZorvane::tbSetClick(QObject*) {
    ShowOutsideTopmostBand([this] {
        TfmSet dialog(*this);
        fmSet = &dialog;
        dialog.exec();
        fmSet = nullptr;
    });
}
