// The window that every dialog and message box of the program stands above. A window manager keeps a
// dialog above the window it is transient for, also when that window is always on top, so each dialog is
// made a child window of this one (its parent), never a window of its own. GUI thread only.
#pragma once

class QWidget;

// Set by the main window while it exists.
void SetDialogOwner(QWidget* Owner);
// The main window; null before it exists and after it is gone.
QWidget* DialogOwner();
