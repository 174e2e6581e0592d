// The main window's tag editor and about box: each made for one showing, modal above the main window.
#include "dialogs/About.h"
#include "dialogs/ChangeTag.h"
#include "ui_ChangeTag.h"
#include "window/Zorvane.h"

#include <QScopedValueRollback>

namespace {

void ShowCentred(QDialog& Dialog, const QWidget& Owner) {
    Dialog.move(Owner.geometry().center() - Dialog.rect().center());
    Dialog.exec();
}

} // namespace

void TZorvane::EditMP3Tag1Click(QObject*) {
    TfmChangeTag dialog(this);
    const QScopedValueRollback<TfmChangeTag*> instance(fmChangeTag, &dialog);
    dialog.ui->lbFileName->setText(FFileName);
    ShowCentred(dialog, *this);
}

void TZorvane::About1Click(QObject*) {
    TfmAbout dialog(this);
    const QScopedValueRollback<TfmAbout*> instance(fmAbout, &dialog);
    ShowCentred(dialog, *this);
}
