// The desktop entry from its template, and the autostart entry written or removed.
#include "settings/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace AutoStart {

namespace {

// Compiled in from the template that the install's menu entry is made of.
const QString TemplateResource = QStringLiteral(":/desktop/zorvane.desktop.in");
const QString ExecPlaceholder = QStringLiteral("@ZORVANE_DESKTOP_EXEC@");

// What a value's string escapes make of the characters that need one.
QString StringEscaped(QChar c) {
    switch (c.unicode()) {
    case '\\':
        return QStringLiteral("\\\\");
    case '\n':
        return QStringLiteral("\\n");
    case '\t':
        return QStringLiteral("\\t");
    case '\r':
        return QStringLiteral("\\r");
    default:
        return c;
    }
}

} // namespace

QString ExecArgument(const QString& Argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        } else if (c == u'%') {
            quoted += u'%'; // a field code otherwise
        }
        quoted += c;
    }
    quoted += u'"';
    // The string escapes come on top: a reader undoes them before it splits the arguments.
    QString value;
    for (const QChar c : quoted) {
        value += StringEscaped(c);
    }
    return value;
}

QString DesktopEntry(const QString& Exec) {
    QFile file(TemplateResource);
    const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT(opened);
    return QString::fromUtf8(file.readAll()).replace(ExecPlaceholder, Exec);
}

QString AutoStartFileName() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart/zorvane.desktop");
}

QString WriteAutoStartEntry(const QString& FileName, const QString& Program) {
    const QString folder = QFileInfo(FileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("Unable to write the autostart entry %1: cannot create the folder %2")
            .arg(FileName, folder);
    }
    const QByteArray entry = DesktopEntry(ExecArgument(Program) + QStringLiteral(" -h")).toUtf8();
    QSaveFile file(FileName);
    if (file.open(QIODevice::WriteOnly) && file.write(entry) == entry.size() && file.commit()) {
        return {};
    }
    return QStringLiteral("Unable to write the autostart entry %1: %2").arg(FileName, file.errorString());
}

QString RemoveAutoStartEntry(const QString& FileName) {
    QFile file(FileName);
    if (!QFileInfo::exists(FileName) && !QFileInfo(FileName).isSymLink()) {
        return {};
    }
    if (file.remove()) {
        return {};
    }
    return QStringLiteral("Unable to remove the autostart entry %1: %2").arg(FileName, file.errorString());
}

} // namespace AutoStart
