// The test desktop: Xvfb, openbox and trayer if asked for, the program on it, and the X tools that drive and
// read it.
#include "DesktopSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace zorvane::desktop {
namespace {

// Also bounds each process start and both waits in Stop, so a process that ignores the request to
// end can hold the destructor for 20 s before it is killed.
constexpr int ToolWaitMs = 20000;  // one X tool's answer; a hang, not a speed
constexpr int StartWaitMs = 60000; // a part of the desktop getting ready on a loaded machine

} // namespace

// Done is asked before the clock is read, so it runs at least once even with a TimeoutMs of 0. The
// limit is checked only between calls: a Done that blocks, such as one that runs an X tool, can
// take the whole wait past TimeoutMs. The thread sleeps between polls and handles no Qt events of
// its own.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
    QDeadlineTimer deadline(TimeoutMs);
    while (!Done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// Each step needs the one before it, and the first that fails records its reason and returns. The
// object then still exists with only some of its processes, so callers have to look at Missing()
// and Failure() before they use the desktop.
DesktopSession::DesktopSession(const DesktopOptions& Options) {
    for (const char* tool : {"Xvfb", "openbox", "trayer", "xdotool", "xprop", "xwininfo"}) {
        if (!Options.Tray && QLatin1String(tool) == QLatin1String("trayer")) {
            continue;
        }
        // Checked before anything is started, so a missing tool leaves no process behind. Only the
        // first one missing is named.
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            FMissing = QLatin1String(tool);
            return;
        }
    }
    if (!FFolder.isValid()) {
        FFailure = QStringLiteral("no test folder");
        return;
    }
    // Xvfb picks a free display itself and names it on its standard output: no race with other runs.
    FServer = std::make_unique<QProcess>();
    FServer->setStandardErrorFile(FFolder.filePath("Xvfb.err"));
    // Not started through Start, which sends standard output to a file and sets DISPLAY: here the
    // display is not known yet, and descriptor 1 is the pipe it is read from.
    FServer->start("Xvfb", {"-displayfd", "1", "-screen", "0", Options.Screen, "-nolisten", "tcp"});
    if (!FServer->waitForStarted(ToolWaitMs) || !WaitFor(
                                                    [this] {
                                                        // Without an event loop, this wait is what moves
                                                        // bytes from the pipe into the QProcess. canReadLine
                                                        // then holds out for a whole line, so the "1" of a
                                                        // "12" is not taken for the display.
                                                        FServer->waitForReadyRead(50);
                                                        return FServer->canReadLine();
                                                    },
                                                    StartWaitMs)) {
        FFailure = QStringLiteral("Xvfb did not start");
        return;
    }
    // A line "99" with its line break becomes ":99".
    FDisplay = QLatin1Char(':') + QString::fromLatin1(FServer->readLine()).trimmed();
    // Only the tool's success counts, not its text: no window manager has been started yet that
    // would set the property.
    if (!WaitFor([this] { return X("xprop", {"-root", "_NET_SUPPORTED"}).has_value(); }, StartWaitMs)) {
        FFailure = QStringLiteral("Xvfb does not answer on %1").arg(FDisplay);
        return;
    }
    // openbox runs its start-up command once it has settled: a window mapped before may stay unmanaged.
    const QString ready = FFolder.filePath("openbox.ready");
    if (!Start(FWindowManager, "openbox", {"--sm-disable", "--startup", "touch '" + ready + "'"}) ||
        !WaitFor(
            [this, &ready] {
                // The file is looked for first, so xprop runs only once openbox has carried out
                // its start-up command. The property then has to hold a window id, as xprop can
                // succeed without one.
                return QFileInfo::exists(ready) && X("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"})
                                                       .value_or(QString())
                                                       .contains(QLatin1String("window id"));
            },
            StartWaitMs)) {
        FFailure = QStringLiteral("openbox did not start on %1: %2").arg(FDisplay, Log("openbox"));
        return;
    }
    // The desktop is complete here without a tray; FTray stays null, which Stop accepts.
    if (!Options.Tray) {
        return;
    }
    if (!Start(FTray, "trayer",
               {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100", "--height",
                "24", "--SetDockType", "true", "--expand", "false"}) ||
        !WaitFor(
            [this] {
                // A started process is not enough, its window has to be visible. A search that
                // fails counts as no window yet and is repeated.
                return !X("xdotool", {"search", "--onlyvisible", "--class", "trayer"})
                            .value_or(QString())
                            .isEmpty();
            },
            StartWaitMs)) {
        FFailure = QStringLiteral("trayer did not start on %1: %2").arg(FDisplay, Log("trayer"));
    }
}

// The reverse of the start order: the X clients end before the server, whose end would cut their
// connections. This also clears up after a constructor that returned early. FFolder is the first
// member and so is destroyed last, after the processes that write their logs there.
DesktopSession::~DesktopSession() {
    Stop(FProgram);
    Stop(FTray);
    Stop(FWindowManager);
    Stop(FServer);
}

// True means only that the process was launched; callers wait for it to be ready themselves. The
// output files take the program's base name, so a path ending in "/zorvane" writes zorvane.out and
// zorvane.err. A process already held in Process is destroyed, and thereby killed if it still
// runs.
bool DesktopSession::Start(std::unique_ptr<QProcess>& Process, const QString& Program,
                           const QStringList& Arguments, const QProcessEnvironment& Extra) {
    Process = std::make_unique<QProcess>();
    QProcessEnvironment environment = Environment();
    // Inserted after the session's own values, so Extra wins where both name the same variable.
    environment.insert(Extra);
    Process->setProcessEnvironment(environment);
    Process->setStandardOutputFile(FFolder.filePath(QFileInfo(Program).fileName() + ".out"));
    Process->setStandardErrorFile(FFolder.filePath(QFileInfo(Program).fileName() + ".err"));
    Process->start(Program, Arguments);
    return Process->waitForStarted(ToolWaitMs);
}

// Asks the process to end and kills it only if it has not done so in time. Null and already
// finished processes are left alone, so it can be called for parts that never started.
void DesktopSession::Stop(std::unique_ptr<QProcess>& Process) {
    if (!Process || Process->state() == QProcess::NotRunning) {
        return;
    }
    Process->terminate();
    if (!Process->waitForFinished(ToolWaitMs)) {
        Process->kill();
        Process->waitForFinished(ToolWaitMs);
    }
}

// Program is the base name under which Start wrote the file. A file that cannot be opened gives an
// empty text.
QString DesktopSession::Log(const QString& Program) const {
    QFile log(FFolder.filePath(Program + ".err"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString();
}

// Builds on the test's own environment and replaces what ties it to the user's desktop and
// settings. FDisplay is empty until Xvfb has named it, so the result is of use only after that.
QProcessEnvironment DesktopSession::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", FDisplay);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", FFolder.filePath("config"));
    return environment;
}

QString DesktopSession::SettingsPath() const {
    // The "config" folder is the one Environment() passes as XDG_CONFIG_HOME; the two have to
    // change together.
    return FFolder.filePath("config/zorvane/set.ini");
}

// Rewrites set.ini on each call, so nothing from an earlier run stays in it; empty Settings leave
// an empty file.
bool DesktopSession::StartProgram(const QStringList& Arguments, const QByteArray& Settings,
                                  const QProcessEnvironment& Extra) {
    QDir().mkpath(QFileInfo(SettingsPath()).path());
    QFile settings(SettingsPath());
    if (!settings.open(QIODevice::WriteOnly) || settings.write(Settings) != Settings.size()) {
        return false;
    }
    // Flushes the buffered bytes before the program starts and can read the file.
    settings.close();
    return Start(FProgram, QStringLiteral(ZORVANE_RUNTIME_DIR "/zorvane"), Arguments, Extra);
}

// False before StartProgram too. The zero wait also collects the end of the process, so its exit
// status and code can be read from Program() afterwards.
bool DesktopSession::ProgramRuns() const {
    // There is no event loop to learn of the end from: ask.
    return FProgram && FProgram->state() == QProcess::Running && !FProgram->waitForFinished(0);
}

// Blocks until the tool ends. A tool that cannot start, hangs, crashes or exits with an error
// gives no value, which differs from an empty answer; a tool still running at the limit is killed
// as process goes out of scope.
std::optional<QString> DesktopSession::X(const QString& Tool, const QStringList& Arguments) const {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Tool, Arguments);
    if (!process.waitForFinished(ToolWaitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList DesktopSession::Windows(const QString& Title, bool VisibleOnly) const {
    if (!ProgramRuns()) {
        return {};
    }
    // With --all a window has to match both the process id and the name. Title is anchored:
    // "Confirm" becomes "^Confirm$" and does not match "Confirm exit". Characters special in a
    // regular expression have to be escaped by the caller.
    QStringList arguments{"search", "--all",
                          "--pid",  QString::number(FProgram->processId()),
                          "--name", QLatin1Char('^') + Title + QLatin1Char('$')};
    if (VisibleOnly) {
        // Position 1 keeps "search" first, as xdotool expects its command before the options.
        arguments.insert(1, "--onlyvisible");
    }
    return X("xdotool", arguments).value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString DesktopSession::TrayIconWindow() const {
    if (!ProgramRuns()) {
        return {};
    }
    const QStringList windows = VisibleWindows();
    // The icon is the program's one small window, embedded in the tray.
    for (const QString& window : windows) {
        const QRect shape = Geometry(window);
        // A window that vanished after it was listed has an empty shape and is passed over. The
        // limit of 64 leaves room above the tray's height of 24 and rules out the main window,
        // which is far wider.
        if (!shape.isEmpty() && shape.width() <= 64 && shape.height() <= 64) {
            return window;
        }
    }
    return {};
}

QStringList DesktopSession::VisibleWindows() const {
    if (!ProgramRuns()) {
        return {};
    }
    // A failed search becomes an empty text, and SkipEmptyParts turns that into an empty list, not
    // a list of one empty id.
    return X("xdotool", {"search", "--onlyvisible", "--pid", QString::number(FProgram->processId())})
        .value_or(QString())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads the KEY=number lines of the --shell output. If the tool fails, all four values are 0 and
// the rectangle is empty, which callers use as the sign that the window is gone.
QRect DesktopSession::Geometry(const QString& Window) const {
    const QString shape = X("xdotool", {"getwindowgeometry", "--shell", Window}).value_or(QString());
    const auto value = [&](const char* key) {
        return QRegularExpression(QStringLiteral("\\b%1=(\\d+)").arg(QLatin1String(key)))
            .match(shape)
            .captured(1)
            .toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

QMargins DesktopSession::FrameExtents(const QString& Window) const {
    const QString extents = X("xprop", {"-id", Window, "_NET_FRAME_EXTENTS"}).value_or(QString());
    // "= 1, 2, 20, 5" gives QMargins(1, 20, 2, 5), as QMargins takes left, top, right, bottom.
    // Without the property the margins are zero, so a caller that needs the frame has to poll.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    // The property's order: left, right, top, bottom.
    return match.hasMatch() ? QMargins(match.captured(1).toInt(), match.captured(3).toInt(),
                                       match.captured(2).toInt(), match.captured(4).toInt())
                            : QMargins();
}

bool DesktopSession::Viewable(const QString& Window) const {
    return X("xwininfo", {"-id", Window})
        .value_or(QString())
        .contains(QLatin1String("Map State: IsViewable"));
}

QStringList DesktopSession::Stacking() const {
    const QString list = X("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).value_or(QString());
    QStringList windows;
    const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = id.globalMatch(list); it.hasNext();) {
        // xprop writes ids in hexadecimal and xdotool in decimal. 0x1400007 becomes "20971527", so
        // that Above can compare the ids as text.
        windows.append(QString::number(it.next().captured(0).toULongLong(nullptr, 16)));
    }
    return windows;
}

// A window missing from the list has index -1 and makes the answer false, so false does not prove
// that Lower is on top.
bool DesktopSession::Above(const QString& Upper, const QString& Lower) const {
    const QStringList stacking = Stacking();
    const qsizetype upper = stacking.indexOf(Upper);
    const qsizetype lower = stacking.indexOf(Lower);
    return upper >= 0 && lower >= 0 && upper > lower;
}

QString DesktopSession::Title(const QString& Window) const {
    return X("xdotool", {"getwindowname", Window}).value_or(QString());
}

// True says that xdotool did its work, not that the program has reacted; callers wait for the
// effect. A window without a shape is not clicked at all.
bool DesktopSession::Click(const QString& Window, int Button) const {
    const QRect shape = Geometry(Window);
    return !shape.isEmpty() &&
           X("xdotool", {"mousemove", "--sync", QString::number(shape.center().x()),
                         QString::number(shape.center().y()), "click", QString::number(Button)})
               .has_value();
}

// No window is named, so the keys go to whichever has the keyboard; the caller first makes sure
// that it is the right one.
bool DesktopSession::Keys(const QStringList& Names) const {
    return X("xdotool", QStringList{"key", "--delay", "150"} + Names).has_value();
}

} // namespace zorvane::desktop
