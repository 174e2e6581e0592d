// The Option button and the "Setting ..." item: the options dialog, with the main window out of the
// topmost band while it is open so that the dialog and its boxes can stand above it.
#include "dialogs/OptionsDialog.h"
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QWindow>

namespace {

// Changes the window's stacking hint in place: setting the widget's flags would re-create the native window,
// which hides it and shows it again.
void SetTopmostBand(QWidget& Window, bool OnTop) {
    Window.overrideWindowFlags(Window.windowFlags().setFlag(Qt::WindowStaysOnTopHint, OnTop));
    if (QWindow* handle = Window.windowHandle()) {
        handle->setFlags(Window.windowFlags());
    }
}

} // namespace

void TZorvane::tbSetClick(QObject*) {
    if (ui->AlwaysOnTop1->isChecked()) {
        SetTopmostBand(*this, false);
    }
    {
        TfmSet dialog(*this);
        fmSet = &dialog;
        dialog.exec();
        fmSet = nullptr;
    }
    if (ui->AlwaysOnTop1->isChecked()) {
        SetTopmostBand(*this, true);
    }
}
