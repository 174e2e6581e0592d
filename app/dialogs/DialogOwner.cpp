// The owner of the program's dialogs, held by a guarded pointer.
#include "dialogs/DialogOwner.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& OwnerStore() {
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

void SetDialogOwner(QWidget* Owner) {
    OwnerStore() = Owner;
}

QWidget* DialogOwner() {
    return OwnerStore().data();
}
