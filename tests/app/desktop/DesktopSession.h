// A desktop of its own for tests of what a user sees: Xvfb on a free display, openbox as the window
// manager and trayer as the notification area (where a test asks for one), each waited for by asking the
// X server, then the program started on it and driven with xdotool. The window manager's view (mapped,
// stacking order) is read with xprop and xwininfo. Everything started is stopped by its process id.
// Shell tests have the same desktop in desktop-session.sh beside this file.
#pragma once

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace zorvane::desktop {

// Waits for what takes a person's pace, not a speed: generous, polled.
constexpr int WaitMs = 20000;

// Polls Done every 50 ms until it is true or TimeoutMs passed.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = WaitMs);

struct DesktopOptions {
    bool Tray = true; // trayer as the notification area
    QString Screen = QStringLiteral("1024x768x24");
};

class DesktopSession {
public:
    explicit DesktopSession(const DesktopOptions& Options = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The tool that is not installed; empty when all are.
    const QString& Missing() const { return FMissing; }
    // Empty when the desktop runs; otherwise the part that did not start.
    const QString& Failure() const { return FFailure; }
    // A folder of the session's own for settings and recordings.
    QString Folder() const { return FFolder.path(); }
    // The X display, as DISPLAY names it.
    const QString& Display() const { return FDisplay; }
    // What the program and the X tools run with: the session's display and settings folder.
    QProcessEnvironment Environment() const;

    // Starts the program with Arguments, set.ini holding Settings and Extra added to its environment;
    // false when it did not start.
    bool StartProgram(const QStringList& Arguments, const QByteArray& Settings = {},
                      const QProcessEnvironment& Extra = {});
    QProcess& Program() { return *FProgram; }
    bool ProgramRuns() const;
    QString SettingsPath() const;

    // An X tool's standard output on the session's display, trimmed; none when it failed.
    std::optional<QString> X(const QString& Tool, const QStringList& Arguments) const;
    // The program's windows whose whole title matches the regular expression Title (X window ids,
    // decimal); viewable ones only unless told.
    QStringList Windows(const QString& Title, bool VisibleOnly = true) const;
    // The program's notification-area icon, once it is mapped; empty until then.
    QString TrayIconWindow() const;
    // The program's viewable windows: its window, the tray icon, an open menu or dialog.
    QStringList VisibleWindows() const;
    // The window's place and size on the screen; empty when it has none.
    QRect Geometry(const QString& Window) const;
    // The window manager's frame around the window's client area (left, top, right, bottom).
    QMargins FrameExtents(const QString& Window) const;
    // Whether the window is viewable (mapped, its parents too).
    bool Viewable(const QString& Window) const;
    // The managed windows from bottom to top, as the window manager stacks them.
    QStringList Stacking() const;
    // Whether Upper is stacked above Lower.
    bool Above(const QString& Upper, const QString& Lower) const;
    // The window's title as the program sets it.
    QString Title(const QString& Window) const;

    // What a user does: a mouse click (1 left, 3 right) in the middle of the window, keys pressed one by
    // one (xdotool key names).
    bool Click(const QString& Window, int Button) const;
    bool Keys(const QStringList& Names) const;

private:
    bool Start(std::unique_ptr<QProcess>& Process, const QString& Program, const QStringList& Arguments,
               const QProcessEnvironment& Extra = {});
    void Stop(std::unique_ptr<QProcess>& Process);
    // What a started tool wrote on its standard error.
    QString Log(const QString& Program) const;

    QTemporaryDir FFolder;
    QString FDisplay;
    QString FMissing;
    QString FFailure;
    std::unique_ptr<QProcess> FServer;
    std::unique_ptr<QProcess> FWindowManager;
    std::unique_ptr<QProcess> FTray;
    std::unique_ptr<QProcess> FProgram;
};

// A test on the desktop: skipped where the tools are not installed, failed where the desktop does not start.
class DesktopTest : public ::testing::Test {
protected:
    explicit DesktopTest(const DesktopOptions& Options = {}) : FDesktop(Options) {}

    void SetUp() override {
        if (!FDesktop.Missing().isEmpty()) {
            GTEST_SKIP() << FDesktop.Missing().toStdString()
                         << " is not installed (scripts/install-deps.sh test)";
        }
        ASSERT_TRUE(FDesktop.Failure().isEmpty()) << FDesktop.Failure().toStdString();
    }

    DesktopSession FDesktop;
};

// The desktop that DesktopQtTestMain.cpp starts for a whole test program whose QApplication shows its
// windows there; null when the tests are only listed.
DesktopSession* ProgramDesktop();

} // namespace zorvane::desktop
