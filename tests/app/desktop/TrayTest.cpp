// The notification area as a user meets it, on a desktop with a window manager and a tray: the tray
// menu's items do what they say and the program lives on (or ends, for Exit); one click on the icon brings
// the window back, however it went to the tray.
#include "CaseNames.h"
#include "DesktopSession.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace zorvane::desktop {
namespace {

using testsupport::PrintTo;

const QString IdleTitle = QStringLiteral("Calvessa");

class TrayTest : public DesktopTest {
protected:
    // Opens the tray icon's menu with a right click and picks an item with the keys.
    void ChooseFromTrayMenu(const QStringList& Keys) {
        QString icon;
        ASSERT_TRUE(WaitFor([&] { return !(icon = FDesktop.TrayIconWindow()).isEmpty(); }))
            << "the tray icon did not show";
        const qsizetype before = FDesktop.VisibleWindows().size();
        ASSERT_TRUE(FDesktop.Click(icon, 3));
        // The menu takes the keyboard once it is up; a key before that would go elsewhere.
        ASSERT_TRUE(WaitFor([&] { return FDesktop.VisibleWindows().size() > before; }))
            << "the tray menu did not open";
        ASSERT_TRUE(FDesktop.Keys(Keys));
    }
};

struct MenuCase {
    const char* Name;
    bool Record;       // started recording from the command line
    QStringList Keys;  // the item, reached with the arrow keys
    QString TitleThen; // the program's title once the item has run (a regular expression)
};

class TrayMenuTest : public TrayTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TrayMenuTest, ItemRunsAndTheProgramLivesOn) {
    const MenuCase& c = GetParam();
    const QString target = FDesktop.Folder() + QStringLiteral("/take.wav");
    QStringList arguments{QStringLiteral("-h")};
    if (c.Record) {
        arguments.append(QStringLiteral("-f") + target);
    }
    ASSERT_TRUE(FDesktop.StartProgram(arguments, "[set]\nRecordType=0\n"));
    if (c.Record) {
        ASSERT_TRUE(WaitFor([&] {
            return !FDesktop.Windows(QStringLiteral("Recording\\(.*"), false).isEmpty();
        })) << "the recording did not start";
    }
    ChooseFromTrayMenu(c.Keys);
    EXPECT_TRUE(WaitFor([&] { return !FDesktop.Windows(c.TitleThen, false).isEmpty(); }))
        << c.Name << ": the title never became " << c.TitleThen.toStdString();
    // A crash would come as the menu's event returns: give it the time to come.
    EXPECT_FALSE(WaitFor([&] { return !FDesktop.ProgramRuns(); }, 2000)) << c.Name << ": the program ended";
    if (c.Record && c.TitleThen == IdleTitle) {
        EXPECT_GT(QFileInfo(target).size(), 44) << c.Name << ": nothing was recorded";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, TrayMenuTest,
    ::testing::Values(MenuCase{"RestoreWhileIdle", false, {"Up", "Up", "Return"}, IdleTitle},
                      MenuCase{"PauseRecording", true, {"Down", "Return"}, QStringLiteral("Paused\\(.*")},
                      MenuCase{"StopRecording", true, {"Down", "Down", "Return"}, IdleTitle}),
    testsupport::CaseName());

TEST_F(TrayTest, RestoreShowsTheWindow) {
    ASSERT_TRUE(FDesktop.StartProgram({QStringLiteral("-h")}));
    ChooseFromTrayMenu({"Up", "Up", "Return"});
    EXPECT_TRUE(WaitFor([&] { return !FDesktop.Windows(IdleTitle).isEmpty(); })) << "the window is not shown";
}

TEST_F(TrayTest, ExitEndsTheHiddenProgramAndKeepsItsSettings) {
    ASSERT_TRUE(FDesktop.StartProgram({QStringLiteral("-h")}, "[Own]\nKept=1\n"));
    ChooseFromTrayMenu({"Up", "Return"});
    ASSERT_TRUE(WaitFor([&] { return !FDesktop.ProgramRuns(); })) << "the program still runs";
    EXPECT_EQ(FDesktop.Program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FDesktop.Program().exitCode(), 0);
    QFile settings(FDesktop.SettingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    EXPECT_TRUE(written.contains("Kept=1")) << written.toStdString();
    EXPECT_TRUE(written.contains("[Pos]")) << written.toStdString();
}

// How the window went to the tray: through the menu of its face, or minimised with the setting on.
struct HideCase {
    const char* Name;
    QPoint Press; // on the face: the logo opens the menu, the minimise zone minimises
    QStringList Keys;
};

class TrayClickTest : public TrayTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(TrayClickTest, OneClickOnTheIconRestores) {
    const HideCase& c = GetParam();
    ASSERT_TRUE(FDesktop.StartProgram({}, "[General]\nbHideToTrayAfterMin=1\n"));
    QStringList main;
    ASSERT_TRUE(WaitFor([&] { return !(main = FDesktop.Windows(IdleTitle)).isEmpty(); }));
    const QRect face = FDesktop.Geometry(main.first());
    const qsizetype before = FDesktop.VisibleWindows().size();
    ASSERT_TRUE(FDesktop
                    .X("xdotool", {"mousemove", "--sync", QString::number(face.x() + c.Press.x()),
                                   QString::number(face.y() + c.Press.y()), "click", "1"})
                    .has_value());
    if (!c.Keys.isEmpty()) {
        ASSERT_TRUE(WaitFor([&] { return FDesktop.VisibleWindows().size() > before; })) << "no menu";
        ASSERT_TRUE(FDesktop.Keys(c.Keys));
    }
    QString icon;
    ASSERT_TRUE(WaitFor([&] { return !(icon = FDesktop.TrayIconWindow()).isEmpty(); }))
        << c.Name << ": the window did not go to the tray";
    ASSERT_TRUE(WaitFor([&] { return !FDesktop.Viewable(main.first()); })) << c.Name;
    ASSERT_TRUE(FDesktop.Click(icon, 1));
    EXPECT_TRUE(WaitFor([&] { return FDesktop.Viewable(main.first()); }))
        << c.Name << ": one click did not bring the window back";
}

INSTANTIATE_TEST_SUITE_P(Ways, TrayClickTest,
                         ::testing::Values(HideCase{"HiddenFromTheMenu", {20, 30}, {"Up", "Up", "Return"}},
                                           HideCase{"Minimised", {375, 5}, {}}),
                         testsupport::CaseName());

} // namespace
} // namespace zorvane::desktop
