// The program on a desktop of its own (Xvfb and openbox) with the private sound server: a queue entry due two
// seconds after the start (or later, with the window minimised) records three seconds of the playing tone
// into a new MP3 under an automatic name, stops by itself, and hands its address to the desktop's opener
// (here a recorder on PATH) as one argument; the queue dialog above a topmost main window.
#include "CaseNames.h"
#include "SoundCheck.h"
#include "desktop/DesktopSession.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

constexpr int RecordSeconds = 3;
constexpr int WaitMs = 60000; // a hang, not a speed

const QString Address = QStringLiteral("https://example.com/listen?a=1&b=$(id);x=`id` two");

void WriteFile(const QString& Name, const QByteArray& Bytes, QFile::Permissions Permissions = {}) {
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Name.toStdString();
    file.write(Bytes);
    file.close();
    if (Permissions) {
        file.setPermissions(Permissions);
    }
}

QByteArray ReadFile(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Quoted(const QString& Name) {
    return "'" + Name.toStdString() + "'";
}

class QueueEndToEndTest : public zorvane::desktop::DesktopTest {
protected:
    QueueEndToEndTest() : DesktopTest({.Tray = false, .Screen = QStringLiteral("800x600x24")}) {}

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh (scripts/test.sh does)";
        }
        for (const char* tool : {"paplay", "ffprobe", "ffmpeg"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        FRoot = FDesktop.Folder() + QLatin1Char('/');
        FTone = std::make_unique<recordtest::TonePlayer>((FRoot + "tone.raw").toStdString());
        ASSERT_TRUE(FTone->Running());
    }

    // Starts the program with the settings on the desktop, with the opener recorder first on PATH; its
    // settings are the session's, under FRoot/config.
    void Launch(const QString& Settings) {
        ASSERT_TRUE(QDir().mkpath(FRoot + "bin"));
        // The desktop's opener: writes down how many arguments it got, then each one on a line.
        WriteFile(
            FRoot + "bin/xdg-open",
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1opened'\n").arg(FRoot).toUtf8(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment;
        environment.insert("LC_ALL", "C.UTF-8");
        environment.insert("PATH", FRoot + "bin:" + FDesktop.Environment().value("PATH"));
        ASSERT_TRUE(FDesktop.StartProgram({}, Settings.toUtf8(), environment));
    }

    // A tool run on the program's display; its standard output.
    QString OnDisplay(const QString& Tool, const QStringList& Arguments) {
        return FDesktop.X(Tool, Arguments).value_or(QString());
    }

    // The first of the program's windows with the whole title, once it is mapped; empty when none comes.
    QString WaitForWindow(const QString& Title) {
        QStringList windows;
        return zorvane::desktop::WaitFor([&] { return !(windows = FDesktop.Windows(Title)).isEmpty(); },
                                         WaitMs)
                   ? windows.first()
                   : QString();
    }

    bool Above(const QString& Window) {
        return OnDisplay("xprop", {"-id", Window, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE");
    }

    // Waits for the window's topmost state to become Wanted; true when it did.
    bool WaitAbove(const QString& Window, bool Wanted) {
        return zorvane::desktop::WaitFor([&] { return Above(Window) == Wanted; }, WaitMs);
    }

    QString FRoot;
    std::unique_ptr<recordtest::TonePlayer> FTone;
};

// Waits until the folder holds a file that no longer grows.
QString FinishedRecording(const QString& Folder) {
    QElapsedTimer waited;
    waited.start();
    qint64 size = -1;
    int still = 0;
    while (waited.elapsed() < WaitMs) {
        const QStringList files = QDir(Folder).entryList({"*.mp3"}, QDir::Files);
        const qint64 now = files.isEmpty() ? -1 : QFileInfo(Folder + "/" + files.front()).size();
        still = now > 0 && now == size ? still + 1 : 0;
        if (still >= 8) {
            return Folder + "/" + files.front();
        }
        size = now;
        QThread::msleep(250);
    }
    return {};
}

struct DueCase {
    const char* Name;
    int LeadSeconds; // from the program's start to the entry's
    bool Minimise;   // the window is minimised before the entry is due
};

class QueueDueEndToEndTest : public QueueEndToEndTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(QueueDueEndToEndTest, ADueEntryRecordsTheToneAndStopsByItself) {
    const DueCase& c = GetParam();
    const QString start = QTime::currentTime().addSecs(c.LeadSeconds).toString(QStringLiteral("HH:mm:ss"));
    Launch(QStringLiteral(
               "[set]\nRecordType=0\n[AutoName]\nEnable=0\nPath=%1auto\n"
               "[Queue]\nCount=1\nDate0=EveryDay\nStartTime0=%2\nLengthTime0=00:00:0%3\nTargetFile0=\n"
               "URL0=%4\nDevice0=0\nLine0=-1\nRecordType0=1\nEnable0=1\nAutoName0=1\n")
               .arg(FRoot, start)
               .arg(RecordSeconds)
               .arg(Address));

    if (c.Minimise) {
        const QString main = WaitForWindow("Calvessa");
        ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
        OnDisplay("xdotool", {"windowminimize", "--sync", main});
        EXPECT_TRUE(OnDisplay("xprop", {"-id", main, "_NET_WM_STATE"}).contains("_NET_WM_STATE_HIDDEN"));
        ASSERT_TRUE(QDir(FRoot + "auto").isEmpty()) << "minimised before the entry was due";
    }
    const QString file = FinishedRecording(FRoot + "auto");
    ASSERT_FALSE(file.isEmpty()) << "no finished recording in " << FRoot.toStdString() << "auto";
    EXPECT_TRUE(FDesktop.ProgramRuns()) << "the program goes on; only the recording stopped";
    const double seconds = recordtest::NumberAfter(
        recordtest::CommandOutput("ffprobe -v error -show_entries format=duration -of default=nw=1 " +
                                  Quoted(file)),
        "duration");
    EXPECT_GT(seconds, RecordSeconds - 0.5);
    EXPECT_LT(seconds, RecordSeconds + 0.6);
    const std::string volumes =
        recordtest::CommandOutput("ffmpeg -nostdin -i " + Quoted(file) + " -af volumedetect -f null - 2>&1");
    EXPECT_NEAR(recordtest::NumberAfter(volumes, "max_volume"), -6.0, 1.0)
        << "the tone at half of full scale";
    EXPECT_GT(recordtest::NumberAfter(volumes, "mean_volume"), -12.0) << "the tone all through, not silence";
    EXPECT_EQ(QDir(FRoot + "auto").entryList(QDir::Files).size(), 1) << "it ran once";

    const QStringList opened = QString::fromUtf8(ReadFile(FRoot + "opened")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(opened.size(), 2) << opened.join(" | ").toStdString();
    EXPECT_EQ(opened[0], "1");
    EXPECT_EQ(QUrl(opened[1]), QUrl(Address)) << opened[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, QueueDueEndToEndTest,
                         ::testing::Values(DueCase{"Shown", 2, false}, DueCase{"Minimised", 10, true}),
                         testsupport::CaseName());

// With Always On Top on, the queue dialog opens from the Queue button above the main window, which leaves the
// topmost band meanwhile; a new entry made there is in set.ini after the window is closed.
TEST_F(QueueEndToEndTest, TheDialogStandsAboveATopmostWindowAndItsEntrySurvives) {
    for (const char* tool : {"xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    Launch(QStringLiteral("[AlwaysOnTop]\nAlwaysOnTop=1\n[Queue]\nCount=0\n"));
    const QString main = WaitForWindow("Calvessa");
    ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
    ASSERT_TRUE(WaitAbove(main, true)) << "Always On Top is on";

    OnDisplay("xdotool", {"mousemove", "--window", main, "321", "149", "click", "1"});
    const QString dialog = WaitForWindow("Queue Recording");
    ASSERT_FALSE(dialog.isEmpty()) << "the Queue button opened no dialog";
    EXPECT_TRUE(WaitAbove(main, false)) << "the main window leaves the topmost band";
    const QStringList ids = FDesktop.Stacking();
    EXPECT_GT(ids.indexOf(dialog), ids.indexOf(main))
        << "the dialog stands above: " << ids.join(' ').toStdString();

    OnDisplay("xdotool", {"mousemove", "--window", dialog, "285", "324", "click", "1"}); // New
    OnDisplay("xdotool", {"mousemove", "--window", dialog, "445", "324", "click", "1"}); // OK
    EXPECT_TRUE(WaitAbove(main, true)) << "back in the topmost band";

    OnDisplay("xdotool", {"windowactivate", "--sync", main, "key", "alt+F4"});
    ASSERT_TRUE(FDesktop.Program().waitForFinished(WaitMs)) << "the window did not close";
    const QString settings = QString::fromUtf8(ReadFile(FRoot + "config/zorvane/set.ini"));
    EXPECT_TRUE(settings.contains("Count=1")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("StartTime0=09:00:00")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("LengthTime0=00:03:00")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("RecordType0=2")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("Date0=" + QLocale::c().toString(QDate::currentDate(), "d MMM yyyy")))
        << settings.toStdString();
}

} // namespace
