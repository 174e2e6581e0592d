// The save dialog over Qt's file dialog.
#include "dialogs/SaveDialog.h"

#include <QFileDialog>
#include <QStringList>

QStringList QtNameFilters(const QString& Filter) {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].section(QLatin1Char('('), 0, 0).trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(name, parts[i + 1]));
    }
    return filters;
}

bool TSaveDialog::Execute(QWidget* Owner) {
    if (OnExecute) {
        return OnExecute(*this);
    }
    QFileDialog dialog(Owner, Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(QtNameFilters(Filter));
    if (!InitialDir.isEmpty()) {
        dialog.setDirectory(InitialDir);
    }
    if (!FileName.isEmpty()) {
        dialog.selectFile(FileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    FileName = dialog.selectedFiles().constFirst();
    return true;
}
