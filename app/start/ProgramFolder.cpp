// The program's folders.
#include "start/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

// Composes the two paths as plain text on each call and creates no folder; a relative
// XDG_CONFIG_HOME is ignored like an unset one.
QString ProgramFolderPath() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString SettingsFileName() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/zorvane/set.ini");
}
