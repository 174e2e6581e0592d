// Every dialog and message box that a click on the face opens stands above the main window under a window
// manager, with and without Always On Top.
#include "CaseNames.h"
#include "DesktopSession.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace zorvane::desktop {
namespace {

using testsupport::PrintTo;

// Click counts from the main window's top left corner, and Title is a regular expression, as
// DesktopSession::Windows takes it.
struct DialogCase {
    const char* Name;
    QByteArray Settings; // "@" stands for the session's folder
    bool Record;         // a recording runs from the command line first
    QPoint Click;        // on the face
    QString Title;       // the dialog's
};

struct TopCase {
    const char* Name;
    QByteArray Settings;
};

// Each text starts with its own section header, so it can be appended to any settings that end
// with a line break.
const TopCase Tops[] = {{"Normal", "[AlwaysOnTop]\nAlwaysOnTop=0\n"},
                        {"AlwaysOnTop", "[AlwaysOnTop]\nAlwaysOnTop=1\n"}};

// Only the year is switched on, so in 2030 the name is 2030.wav, which the test can create
// beforehand.
const QByteArray AutoNameByYear =
    "[AutoName]\nEnable=1\nYear=1\nMonth=0\nDay=0\nHour=0\nMinute=0\nSecond=0\nPath=@\n[set]\nRecordType=0\n";

// The desktop is a member of the fixture, so each case starts and stops one of its own, with the
// tray, and no window is left over from another case.
class DialogsTest : public DesktopTest,
                    public ::testing::WithParamInterface<std::tuple<DialogCase, TopCase>> {};

TEST_P(DialogsTest, StandAboveTheMainWindow) {
    const auto& [c, top] = GetParam();
    const QString folder = FDesktop.Folder();
    // The automatic name is the year's: an existing file under it, also should the year turn meanwhile.
    for (const int year : {QDate::currentDate().year(), QDate::currentDate().year() + 1}) {
        QFile existing(folder + QStringLiteral("/%1.wav").arg(year));
        // Opening for writing is enough to create the file; it stays empty and is closed at the
        // end of the loop body.
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    QStringList arguments;
    if (c.Record) {
        arguments.append(QStringLiteral("-f") + folder + QStringLiteral("/take.wav"));
    }
    // The parameters are const and shared between cases, so "@" is replaced in a joined copy.
    ASSERT_TRUE(FDesktop.StartProgram(arguments,
                                      QByteArray(c.Settings + top.Settings).replace('@', folder.toUtf8())));
    QStringList main;
    // The parenthesis is escaped because the title is a regular expression, and ".*" takes the
    // rest of it, since Windows matches whole titles only.
    const QString mainTitle = c.Record ? QStringLiteral("Recording\\(.*") : QStringLiteral("Calvessa");
    // The program has only been launched at this point. The assignment inside the condition keeps
    // the ids from the poll that succeeded.
    ASSERT_TRUE(WaitFor([&] { return !(main = FDesktop.Windows(mainTitle)).isEmpty(); })) << c.Name;
    const QRect face = FDesktop.Geometry(main.first());
    // The place on the face is turned into one on the screen: a face at 200,100 and a Click of
    // 81,149 give 281,249.
    ASSERT_TRUE(FDesktop
                    .X("xdotool", {"mousemove", "--sync", QString::number(face.x() + c.Click.x()),
                                   QString::number(face.y() + c.Click.y()), "click", "1"})
                    .has_value());
    QStringList dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = FDesktop.Windows(c.Title)).isEmpty(); }))
        << c.Name << ": no window titled " << c.Title.toStdString();
    // Polled, as the window manager's stacking list can change later than the dialog becomes
    // visible.
    EXPECT_TRUE(WaitFor([&] { return FDesktop.Above(dialog.first(), main.first()); }))
        << c.Name << ", " << top.Name << ": the dialog is not above the main window; stacking "
        << FDesktop.Stacking().join(' ').toStdString() << ", dialog " << dialog.first().toStdString()
        << ", main " << main.first().toStdString();
}

// Three dialogs with two settings each make six tests.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogsTest,
    ::testing::Combine(
        ::testing::Values(
            DialogCase{"FileExists", AutoNameByYear, false, {81, 149}, "File Exists"},
            DialogCase{
                "SaveDialog", "[set]\nRecordType=0\n", false, {41, 149}, "Choose a file for recording"},
            DialogCase{"CloseQuestion", "[set]\nRecordType=0\n", true, {385, 5}, "Confirm"}),
        ::testing::ValuesIn(Tops)),
    testsupport::CaseName());

// The recording-control window opens directly below the main window, its frame clear of it, and above it.
class VolumeWindowTest : public DesktopTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(VolumeWindowTest, OpensWholeBelowTheMainWindow) {
    const TopCase& top = GetParam();
    // The main window gets a fixed place inside the 1024x768 screen, with room below it for the
    // second window.
    ASSERT_TRUE(FDesktop.StartProgram({}, "[Pos]\nLeft=200\nTop=100\n" + top.Settings));
    QStringList main;
    ASSERT_TRUE(WaitFor([&] { return !(main = FDesktop.Windows(QStringLiteral("Calvessa"))).isEmpty(); }));
    const QRect face = FDesktop.Geometry(main.first());
    ASSERT_TRUE(FDesktop
                    .X("xdotool", {"mousemove", "--sync", QString::number(face.x() + 276),
                                   QString::number(face.y() + 149), "click", "1"})
                    .has_value());
    QStringList mixer;
    ASSERT_TRUE(WaitFor([&] {
        return !(mixer = FDesktop.Windows(QStringLiteral("Recording Control.*"))).isEmpty();
    })) << top.Name
        << ": the Volume button opened no window";
    // Declared outside the lambda so that the failure message can show the last place measured.
    QRect frame;
    EXPECT_TRUE(WaitFor([&] {
        // Geometry covers the client area only, and the margins add the window manager's frame.
        // Both are read anew on each poll, as the window may still be moving or not have its frame
        // yet.
        frame = FDesktop.Geometry(mixer.first()).marginsAdded(FDesktop.FrameExtents(mixer.first()));
        // QRect::bottom() is top + height - 1: a face at y 100 with a height of 160 has its bottom
        // at 259, and the frame has to start at 260, with neither gap nor overlap.
        return frame.top() == face.bottom() + 1 && frame.left() == face.left();
    })) << top.Name
        << ": main window " << face.x() << "," << face.y() << " " << face.width() << "x" << face.height()
        << ", the frame below at " << frame.x() << "," << frame.y();
    EXPECT_TRUE(WaitFor([&] { return FDesktop.Above(mixer.first(), main.first()); })) << top.Name;
}

INSTANTIATE_TEST_SUITE_P(Tops, VolumeWindowTest, ::testing::ValuesIn(Tops), testsupport::CaseName());

} // namespace
} // namespace zorvane::desktop
