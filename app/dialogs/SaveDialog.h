// The main window's save dialog: a title, a filter in the "Name(*.ext)|*.ext" form of the form resource,
// and the chosen name. It asks nothing about overwriting. GUI thread only.
#pragma once

#include "dialogs/DialogOwner.h"

#include <QString>
#include <functional>

class QWidget;

class TSaveDialog {
public:
    QString Title;
    QString Filter;
    QString FileName;
    // The folder the dialog opens in; empty: the desktop's choice.
    QString InitialDir;
    // Stands in for the desktop's dialog when set (tests): fills FileName and says whether one was chosen.
    std::function<bool(TSaveDialog&)> OnExecute;

    // Shows the dialog modally above Owner; true with FileName set when the user chose a name.
    bool Execute(QWidget* Owner = DialogOwner());
};

// The filter turned into Qt's name filters: "Wav(*.wav)|*.wav" gives "Wav (*.wav)".
QStringList QtNameFilters(const QString& Filter);
