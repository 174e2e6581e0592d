// The window shell: layout, hot zones, drag, LED digits, reels, the visibility rule, the file name's
// shortening, always-on-top and the notification area.
#include "CaseNames.h"
#include "IndexImage/TIndexImage.h"
#include "ModalDriver.h"
#include "TransBtn/TTransparentButton.h"
#include "ZorvaneFixture.h"
#include "dialogs/About.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QUrl>

namespace zorvane::testing {
namespace {

using ShellTest = ZorvaneTest;
// The layout and button cases print by their widget's name.
using testsupport::PrintTo;

// Name is the object name that findChild looks up, and Geometry is relative to the widget's
// parent. {146, 36, 15, 30} means x 146, y 36, 15 wide and 30 high.
struct LayoutCase {
    const char* Name;
    QRect Geometry;
};

class LayoutTest : public ShellTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ComponentSitsAtItsPlace) {
    // findChild searches all levels below the window by object name, so a renamed widget gives
    // null. The assertion then ends the case before the pointer is used.
    QWidget* component = MakeWindow().findChild<QWidget*>(QString::fromLatin1(GetParam().Name));
    ASSERT_NE(component, nullptr) << GetParam().Name;
    // The level labels widen where the font needs it for their longest text (MeterTest checks the texts).
    const QString name = QString::fromLatin1(GetParam().Name);
    // The prefix and the suffix pick out lbMaxL, lbMaxR, lbLeftDB and lbRightDB. The cast below is
    // unchecked, so a name that matches here has to belong to a QLabel.
    if (name.startsWith(QLatin1String("lbMax")) || name.endsWith(QLatin1String("DB"))) {
        const auto* label = static_cast<QLabel*>(component);
        EXPECT_EQ(component->pos(), GetParam().Geometry.topLeft()) << GetParam().Name;
        EXPECT_EQ(component->height(), GetParam().Geometry.height()) << GetParam().Name;
        // The table's width is only a lower bound for these labels. lbRightDB has to be at least
        // 28 wide and also wide enough for its present text in its own font, while position and
        // height stay exact.
        EXPECT_GE(component->width(), GetParam().Geometry.width()) << GetParam().Name;
        EXPECT_GE(component->width(), component->fontMetrics().horizontalAdvance(label->text()))
            << GetParam().Name;
        return;
    }
    EXPECT_EQ(component->geometry(), GetParam().Geometry) << GetParam().Name;
}

// Some rectangles overlap on purpose of the visibility rule, which shows one widget or the other.
// tbPause (x 57 to 98) covers tbRec (65 to 96), tbrecandpause (from 104) covers tbStop (from 105),
// and lbFileName lies within imTrackBar. When one of them moves, check it against the states in
// VisibilityTest.
INSTANTIATE_TEST_SUITE_P(
    Face, LayoutTest,
    ::testing::Values(
        LayoutCase{"imMain", {0, 0, 400, 210}}, LayoutCase{"n1", {146, 36, 15, 30}},
        LayoutCase{"n2", {162, 36, 15, 30}}, LayoutCase{"n3", {186, 36, 15, 30}},
        LayoutCase{"n4", {202, 36, 15, 30}}, LayoutCase{"n5", {226, 36, 15, 30}},
        LayoutCase{"n6", {242, 36, 15, 30}}, LayoutCase{"tb1", {21, 32, 60, 60}},
        LayoutCase{"tb2", {318, 32, 60, 60}}, LayoutCase{"imLeft", {86, 71, 228, 7}},
        LayoutCase{"imright", {86, 77, 228, 7}}, LayoutCase{"imTrackBar", {16, 103, 370, 18}},
        LayoutCase{"imTrackButton", {16, 106, 30, 15}}, LayoutCase{"Image1", {20, 176, 360, 18}},
        LayoutCase{"lbFileName", {84, 106, 245, 14}}, LayoutCase{"lbStatus", {22, 178, 355, 14}},
        LayoutCase{"lbMaxL", {86, 42, 58, 14}}, LayoutCase{"lbMaxR", {86, 53, 58, 14}},
        LayoutCase{"lbLeftDB", {270, 42, 43, 15}}, LayoutCase{"lbRightDB", {270, 53, 28, 14}},
        LayoutCase{"tbOpen", {25, 129, 32, 40}}, LayoutCase{"tbRec", {65, 129, 32, 40}},
        LayoutCase{"tbPause", {57, 129, 42, 40}}, LayoutCase{"tbStop", {105, 129, 32, 40}},
        LayoutCase{"tbrecandpause", {104, 129, 65, 40}}, LayoutCase{"tbPlayIt", {174, 129, 40, 40}},
        LayoutCase{"tbStopPlayback", {219, 129, 32, 40}}, LayoutCase{"tbMixer", {256, 129, 41, 40}},
        LayoutCase{"tbQueue", {301, 129, 40, 40}}, LayoutCase{"tbSet", {345, 129, 40, 40}}));

struct ButtonCase {
    const char* Name;
    // Compared as stored, so the doubled ampersand of "Rec&&Pause" is expected in the property
    // itself.
    const char* Caption;
    const char* Hint;
    // Index into the button's image list. The list holds 18 pictures, so valid values run from 0
    // to 17, and tbrecandpause uses the last one.
    int Glyph;
};

class ButtonTest : public ShellTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, HasItsCaptionHintAndGlyph) {
    auto* button = MakeWindow().findChild<TTransparentButton*>(QString::fromLatin1(GetParam().Name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), GetParam().Caption);
    EXPECT_EQ(button->toolTip(), GetParam().Hint);
    EXPECT_EQ(button->ImageIndex(), GetParam().Glyph);
    EXPECT_EQ(button->ImageList()->Count(), 18);
    EXPECT_EQ(button->TextAlign(), ttaBottom);
}

INSTANTIATE_TEST_SUITE_P(Bar, ButtonTest,
                         ::testing::Values(ButtonCase{"tbOpen", "Open", "Select File for Recording", 7},
                                           ButtonCase{"tbRec", "Rec", "Start Recording", 11},
                                           ButtonCase{"tbPause", "Pause", "Pause Recording", 12},
                                           ButtonCase{"tbStop", "Stop", "Stop Recording", 13},
                                           ButtonCase{"tbrecandpause", "Rec&&Pause",
                                                      "Start Recording and Pause it immediately", 17},
                                           ButtonCase{"tbPlayIt", "Play", "Play It", 3},
                                           ButtonCase{"tbStopPlayback", "Stop", "Stop PlayBack", 5},
                                           ButtonCase{"tbMixer", "Volume", "Recording Control", 14},
                                           ButtonCase{"tbQueue", "Queue", "Show Queue", 15},
                                           ButtonCase{"tbSet", "Option", "Option", 16}));

TEST_F(ShellTest, MenuHoldsItsItemsInOrder) {
    TZorvane& w = MakeWindow();
    QStringList texts;
    // Each separator becomes "-" and the texts are joined with "|". One string comparison then
    // covers wording, order and grouping, and a failure prints the whole menu.
    for (QAction* action : w.PopupMenu1->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(
        texts.join('|').toStdString(),
        "Select File ...|Start Recording|Pause Recording|Start and Pause Recording|Stop Recording|-|"
        "Play It|Stop Playback|-|Always On Top|Mixer Dialog ...|Queue Recording ...|Setting ...|"
        "Edit MP3 Tag ...|-|Help ...|About ...|-|Minimize|Hide to tray icon|Restore from tray icon|Exit");
    // actions() returns hidden items too, so Minimize appears in the expected text although the
    // user does not see it here.
    EXPECT_FALSE(w.findChild<QAction*>("Minimize1")->isVisible());
}

struct PressCase {
    Qt::MouseButton Button;
    int X;
    int Y;
    bool Drags;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PressCase. Without it the parameter would be printed as raw bytes.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << "Button=" << QMetaEnum::fromType<Qt::MouseButtons>().valueToKey(c.Button) << " X=" << c.X
         << " Y=" << c.Y;
}

class DragStartTest : public ShellTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DragStartTest, OnlyALeftPressOnTheTitleStripDrags) {
    TZorvane& w = MakeWindow();
    // The handler is called directly, without a mouse event, so X and Y reach it exactly as the
    // table gives them.
    w.imMainMouseDown(&w, GetParam().Button, {}, GetParam().X, GetParam().Y);
    EXPECT_EQ(w.FDragging, GetParam().Drags) << GetParam().X << "," << GetParam().Y;
}

// The points lie on both sides of each edge. x 41 and 346 drag while 40 and 347 do not, and y 19
// drags while 20 does not. The last case is inside the strip and fails only because of the button.
INSTANTIATE_TEST_SUITE_P(
    Presses, DragStartTest,
    ::testing::Values(PressCase{Qt::LeftButton, 41, 10, true}, PressCase{Qt::LeftButton, 346, 19, true},
                      PressCase{Qt::LeftButton, 40, 10, false}, PressCase{Qt::LeftButton, 347, 10, false},
                      PressCase{Qt::LeftButton, 100, 20, false}, PressCase{Qt::RightButton, 100, 10, false}));

TEST_F(ShellTest, DragMovesTheWindowAndTheRecordingControlWithIt) {
    TZorvane& w = MakeWindow();
    w.move(100, 100);
    w.show();
    // The recording control is opened before the press, so that the drag has a second window to
    // carry along.
    w.btnMixerClick(&w);
    ASSERT_TRUE(w.FMixerWnd);
    QCursor::setPos(300, 300);
    w.imMainMouseDown(&w, Qt::LeftButton, {}, 200, 10);
    // The cursor goes from (300, 300) to (340, 260), which is 40 right and 40 up. The window
    // therefore goes from (100, 100) to (140, 60). The move handler is passed 0, 0, so the
    // distance has to come from the cursor's screen position and not from its arguments.
    QCursor::setPos(340, 260);
    w.imMainMouseMove(&w, {}, 0, 0);
    EXPECT_EQ(w.pos(), QPoint(140, 60));
    // 210 is the height of the face, so the recording control sits directly below the window with
    // the same left edge.
    EXPECT_EQ(w.FMixerWnd->pos(), QPoint(140, 60 + 210));
    w.imMainMouseUp(&w, Qt::LeftButton, {}, 200, 10);
    EXPECT_FALSE(w.FDragging);
    // A drag that was still active would pull the window far up and left with this jump, so an
    // unchanged position proves that the release ended it.
    QCursor::setPos(0, 0);
    w.imMainMouseMove(&w, {}, 0, 0);
    EXPECT_EQ(w.pos(), QPoint(140, 60)) << "no drag after the release";
}

// Receives the addresses that the window asks the desktop to open.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    // QDesktopServices calls this slot by its name, "Open", through the meta-object. Renaming it
    // or taking it out of the slots would break the tests without a compile error. The class also
    // needs the moc include at the end of the file, because it is declared in a source file.
    void Open(const QUrl& url) { Urls.append(url); }
};

// None stands for a release that causes none of the effects checked in HotZoneTest.
enum class Zone { None, Minimise, Close, Help, About, Menu };

struct ReleaseCase {
    int X;
    int Y;
    Zone Action;
};

void PrintTo(const ReleaseCase& c, std::ostream* out) {
    *out << "X=" << c.X << " Y=" << c.Y;
}

class HotZoneTest : public ShellTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(HotZoneTest, ReleaseRunsTheZonesAction) {
    // The help zone opens the page only when the file exists (see MissingHelpPageOpensNothing), so
    // an empty one is created first. Its content is not looked at.
    QFile help(FProgramFolder + "help.html");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    UrlSink sink;
    // Addresses with the "file" scheme now go to the sink instead of starting a browser on the
    // test machine.
    QDesktopServices::setUrlHandler("file", &sink, "Open");
    TZorvane& w = MakeWindow();
    w.show();
    // Set up before the release, because a modal box keeps the handler from returning until
    // something closes it. The callback accepts the box, and Shown counts how often it appeared.
    ModalDriver<TfmAbout> about([](TfmAbout& box) { box.accept(); });
    w.imMainMouseUp(&w, Qt::LeftButton, {}, GetParam().X, GetParam().Y);
    const Zone action = GetParam().Action;
    // Every effect is checked in every case, not only the expected one, so a zone that also ran
    // its neighbour's action would fail.
    EXPECT_EQ(about.Shown, action == Zone::About ? 1 : 0);
    EXPECT_EQ(w.isMinimized(), action == Zone::Minimise);
    // Qt still reports a minimised window as visible, so only the Close case expects false here.
    EXPECT_EQ(w.isVisible(), action != Zone::Close);
    // An assertion and not an expectation, because the next step reads the first element.
    ASSERT_EQ(sink.Urls.size(), action == Zone::Help ? 1 : 0);
    if (action == Zone::Help) {
        EXPECT_EQ(sink.Urls[0], QUrl::fromLocalFile(FProgramFolder + "help.html"));
    }
    EXPECT_EQ(w.PopupMenu1->isVisible(), action == Zone::Menu);
    w.PopupMenu1->hide();
    // The handler registration is process-wide, so it is taken back for the tests that follow.
    QDesktopServices::unsetUrlHandler("file");
}

// Two of the points fall into gaps between zones: 380 lies between Minimise at 375 and Close at
// 385, and 356 between About at 350 and Help at 363. They make sure that neighbouring zones do not
// touch.
INSTANTIATE_TEST_SUITE_P(Releases, HotZoneTest,
                         ::testing::Values(ReleaseCase{375, 5, Zone::Minimise},
                                           ReleaseCase{385, 5, Zone::Close}, ReleaseCase{363, 5, Zone::Help},
                                           ReleaseCase{350, 5, Zone::About}, ReleaseCase{380, 5, Zone::None},
                                           ReleaseCase{356, 5, Zone::None}, ReleaseCase{20, 30, Zone::Menu},
                                           ReleaseCase{200, 100, Zone::None}));

TEST_F(ShellTest, MissingHelpPageOpensNothing) {
    UrlSink sink;
    QDesktopServices::setUrlHandler("file", &sink, "Open");
    TZorvane& w = MakeWindow();
    // No help.html is created in this test. The handler is expected to stay silent, with neither
    // an address opened nor a message box.
    w.Help1Click(&w);
    EXPECT_TRUE(sink.Urls.isEmpty());
    EXPECT_TRUE(FBoxes.Boxes.empty());
    QDesktopServices::unsetUrlHandler("file");
}

// Returns the picture indexes from left to right: n1 and n2 for the hours, n3 and n4 for the
// minutes, n5 and n6 for the seconds. The names have to exist, since the lookup result is used
// unchecked.
std::vector<int> LedIndexes(TZorvane& w) {
    std::vector<int> indexes;
    for (const char* name : {"n1", "n2", "n3", "n4", "n5", "n6"}) {
        indexes.push_back(w.findChild<TIndexImage*>(QString::fromLatin1(name))->ImageIndex());
    }
    return indexes;
}

TEST_F(ShellTest, LedShowsHoursMinutesAndSeconds) {
    TZorvane& w = MakeWindow();
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, shown as 01 02 05, and 86399 is the last second of a
    // day, 23 59 59. 360000 seconds are 100 hours: the first place gets 100 / 10 = 10 and the
    // second 100 % 10 = 0, so the hours do not wrap and the first index can go past 9.
    const std::pair<std::int32_t, std::vector<int>> cases[] = {{3725, {0, 1, 0, 2, 0, 5}},
                                                               {86399, {2, 3, 5, 9, 5, 9}},
                                                               {0, {0, 0, 0, 0, 0, 0}},
                                                               {360000, {10, 0, 0, 0, 0, 0}}};
    for (const auto& [seconds, digits] : cases) {
        w.ShowLedTime(seconds);
        EXPECT_EQ(LedIndexes(w), digits) << seconds;
    }
}

TEST_F(ShellTest, ReelsTurnThroughTwelveFramesInStep) {
    TZorvane& w = MakeWindow();
    auto* left = w.findChild<TIndexImage*>("tb1");
    auto* right = w.findChild<TIndexImage*>("tb2");
    ASSERT_EQ(left->ImageList()->Count(), 12);
    // At 100 milliseconds a step, the twelve frames make one turn in 1.2 seconds. The timer must
    // not run on a new window.
    EXPECT_EQ(w.tmRecordCircle->interval(), 100);
    EXPECT_FALSE(w.tmRecordCircle->isActive());
    // The timer's handler is called by hand, so the test does not depend on the clock. 25 steps
    // are two full turns and one more: step 12 gives frame 0, step 13 frame 1 and step 25 frame 1
    // again.
    for (int step = 1; step <= 25; ++step) {
        w.tmRecordCircleTimer(w.tmRecordCircle);
        EXPECT_EQ(left->ImageIndex(), step % 12) << "step " << step;
        EXPECT_EQ(right->ImageIndex(), left->ImageIndex());
    }
}

struct VisibilityCase {
    const char* State;
    bool Recording;
    const char* FileName;
    // Picture index given to tbPlayIt before the rule runs. It is the only input in which
    // "playing" (4) differs from "idle with an mp3" (3), so the rule takes the playing state from
    // the button's picture.
    int PlayGlyph;
    // Names expected to be visible. Any name in the test's own list that is absent here has to be
    // hidden, so a new control needs an entry there and in each state that shows it.
    std::vector<const char*> Shown;
};

void PrintTo(const VisibilityCase& c, std::ostream* out) {
    *out << "State=" << testsupport::Quoted(c.State);
}

class VisibilityTest : public ShellTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityTest, ShowsWhatApplies) {
    TZorvane& w = MakeWindow();
    // The state is written straight into the window's members, so no recording or playback has to
    // run. The idle handler then applies the rule.
    w.FRecording = GetParam().Recording;
    w.FFileName = GetParam().FileName;
    w.findChild<TTransparentButton*>("tbPlayIt")->SetImageIndex(GetParam().PlayGlyph);
    w.ApplicationEvents1Idle(&w);
    w.ApplicationEvents1Idle(&w); // the rule reads what the last pass left
    const char* all[] = {"tbOpen",
                         "tbRec",
                         "tbrecandpause",
                         "tbPause",
                         "tbStop",
                         "tbPlayIt",
                         "tbStopPlayback",
                         "imTrackButton",
                         "imTrackBar",
                         "lbFileName",
                         "SelectFile1",
                         "StartRecording1",
                         "Startandpauserecording1",
                         "PauseRecording1",
                         "StopRecording1",
                         "PlayIt1",
                         "StopPlayback1",
                         "EditMP3Tag1",
                         "tbMixer",
                         "tbQueue",
                         "tbSet"};
    for (const char* name : all) {
        // The list holds C strings, so std::strcmp compares their text. A plain std::find would
        // compare addresses.
        const bool expected =
            std::find_if(GetParam().Shown.begin(), GetParam().Shown.end(),
                         [&](const char* s) { return std::strcmp(s, name) == 0; }) != GetParam().Shown.end();
        // A name that is not a widget is taken to be a menu action, so each name in the list has
        // to be one or the other.
        QWidget* widget = w.findChild<QWidget*>(QString::fromLatin1(name));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // every child while the window is not shown, and this test does not show it.
        const bool shown =
            widget ? !widget->isHidden() : w.findChild<QAction*>(QString::fromLatin1(name))->isVisible();
        EXPECT_EQ(shown, expected) << GetParam().State << ": " << name;
    }
}

// "/m/a.WaV" loses only EditMP3Tag1 compared with the mp3, and its mixed case checks that the
// extension is matched regardless of case. A name without an extension is treated like an mp3.
// While recording, the playback items stay hidden although a file is set.
INSTANTIATE_TEST_SUITE_P(
    States, VisibilityTest,
    ::testing::Values(
        VisibilityCase{"idle",
                       false,
                       "",
                       3,
                       {"tbOpen", "tbRec", "tbrecandpause", "lbFileName", "SelectFile1", "StartRecording1",
                        "Startandpauserecording1", "tbMixer", "tbQueue", "tbSet"}},
        VisibilityCase{"idle with an mp3",
                       false,
                       "/m/a.mp3",
                       3,
                       {"tbOpen", "tbRec", "tbrecandpause", "tbPlayIt", "lbFileName", "SelectFile1",
                        "StartRecording1", "Startandpauserecording1", "PlayIt1", "EditMP3Tag1", "tbMixer",
                        "tbQueue", "tbSet"}},
        VisibilityCase{"idle with a wav",
                       false,
                       "/m/a.WaV",
                       3,
                       {"tbOpen", "tbRec", "tbrecandpause", "tbPlayIt", "lbFileName", "SelectFile1",
                        "StartRecording1", "Startandpauserecording1", "PlayIt1", "tbMixer", "tbQueue",
                        "tbSet"}},
        VisibilityCase{"idle without an extension",
                       false,
                       "/m/take",
                       3,
                       {"tbOpen", "tbRec", "tbrecandpause", "tbPlayIt", "lbFileName", "SelectFile1",
                        "StartRecording1", "Startandpauserecording1", "PlayIt1", "EditMP3Tag1", "tbMixer",
                        "tbQueue", "tbSet"}},
        VisibilityCase{"recording",
                       true,
                       "/m/a.mp3",
                       3,
                       {"tbPause", "tbStop", "lbFileName", "PauseRecording1", "StopRecording1", "tbMixer",
                        "tbQueue", "tbSet"}},
        VisibilityCase{"playing",
                       false,
                       "/m/a.mp3",
                       4,
                       {"tbRec", "tbrecandpause", "tbPlayIt", "tbStopPlayback", "imTrackButton", "imTrackBar",
                        "PlayIt1", "StopPlayback1", "tbMixer", "tbQueue", "tbSet"}}));

TEST_F(ShellTest, ShortenFileNameKeepsTheFolderStartAndTheName) {
    TZorvane& w = MakeWindow();
    const QString shortPath = "/m/a.mp3";
    EXPECT_EQ(w.ShortenFileName(shortPath), shortPath);
    const QString longPath = "/home/somebody/Music/recordings/from the radio/late night sessions/2024/"
                             "november/the one with the long name.mp3";
    const QString shortened = w.ShortenFileName(longPath);
    // Text width depends on the installed font, so the result is measured with the label's own
    // metrics instead of being compared with a fixed string.
    const QFontMetrics metrics = w.findChild<QLabel*>("lbFileName")->fontMetrics();
    EXPECT_TRUE(shortened.endsWith(".../the one with the long name.mp3")) << shortened.toStdString();
    // What stands before the dots has to be an unchanged beginning of the path. It may stop in the
    // middle of a folder name.
    EXPECT_TRUE(longPath.startsWith(shortened.left(shortened.indexOf("..."))));
    EXPECT_LE(metrics.horizontalAdvance(shortened), 245);
    // Builds the candidate with one more character of the path. If the result began
    // "/home/some...", the dots would be at index 10 and left(11) would give "/home/someb". That
    // text has to exceed 245, the label's width, or the method cut off more than it needed to.
    const QString longer =
        longPath.left(shortened.indexOf("...") + 1) + "..." + "/the one with the long name.mp3";
    EXPECT_GT(metrics.horizontalAdvance(longer), 245) << "the longest candidate that fits";
    // Without a folder there is nothing to drop, so the name comes back unchanged however wide it
    // is.
    const QString noFolder = QString(80, 'x') + ".mp3";
    EXPECT_EQ(w.ShortenFileName(noFolder), noFolder);
}

TEST_F(ShellTest, AlwaysOnTopFollowsTheCheckMark) {
    TZorvane& w = MakeWindow();
    w.move(50, 60);
    w.show();
    auto* item = w.findChild<QAction*>("AlwaysOnTop1");
    // Called directly, so no menu has changed the check mark and the handler has to set it itself.
    w.AlwaysOnTop1Click(item);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Changing the window flags in Qt hides a window and can move it, so the handler has to show
    // it again in the same place.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint(50, 60));
    // If the action and the handler both flipped the mark on this path, it would end up checked
    // again.
    item->trigger(); // through the menu
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.close();
    // Closing writes the settings, and the file has to hold the last state, which is off.
    EXPECT_NE(ReadSettings().find("[AlwaysOnTop]\nAlwaysOnTop=0\n"), std::string::npos);
}

TEST_F(ShellTest, HideToTrayAndRestore) {
    TZorvane& w = MakeWindow();
    w.show();
    w.btnMixerClick(&w);
    ASSERT_TRUE(w.FMixerWnd && w.FMixerWnd->isVisible());
    auto* hideItem = w.findChild<QAction*>("Hidetotrayicon1");
    auto* restoreItem = w.findChild<QAction*>("Restore1");
    w.Hidetotrayicon1Click(hideItem);
    EXPECT_FALSE(w.isVisible());
    // The recording control is hidden together with the window but not destroyed, so the pointer
    // can still be used.
    EXPECT_FALSE(w.FMixerWnd->isVisible());
    EXPECT_TRUE(w.TrayIcon1->Active());
    EXPECT_EQ(FTray->Adds, 1);
    // The menu offers just one of the pair at a time: Restore while the window is in the tray,
    // Hide while it is on the screen.
    EXPECT_FALSE(hideItem->isVisible());
    EXPECT_TRUE(restoreItem->isVisible());
    w.TrayIcon1Click(w.TrayIcon1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.TrayIcon1->Active());
    // One addition and one deletion show that the icon was placed once and taken away again.
    EXPECT_EQ(FTray->Deletes, 1);
    EXPECT_TRUE(hideItem->isVisible());
    EXPECT_FALSE(restoreItem->isVisible());
    EXPECT_FALSE(w.FMixerWnd->isVisible()) << "the recording control stays hidden";
}

TEST_F(ShellTest, WithoutANotificationAreaTheWindowStays) {
    // Set before the window is created, so the window never finds a notification area. Hiding
    // without an icon would leave the user no way to bring the window back, which is why it has to
    // stay visible.
    FTray->Available = false;
    TZorvane& w = MakeWindow();
    w.show();
    w.Hidetotrayicon1Click(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.findChild<QAction*>("Hidetotrayicon1")->isVisible());
}

TEST_F(ShellTest, MinimiseHidesToTheTrayWhenSet) {
    for (bool hideAfterMin : {false, true}) {
        TZorvane& w = MakeWindow();
        w.FHideToTrayAfterMin = hideAfterMin;
        w.show();
        w.Minimize1Click(&w);
        // Gives events posted by the minimise a chance to run before the result is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.TrayIcon1->Active(), hideAfterMin);
        // A window that is merely minimised still counts as visible in Qt, so false here means
        // that it was really hidden.
        EXPECT_EQ(w.isVisible(), !hideAfterMin) << "hide after minimise " << hideAfterMin;
    }
}

} // namespace
} // namespace zorvane::testing

#include "ShellTest.moc"
