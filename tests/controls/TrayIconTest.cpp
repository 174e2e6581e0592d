// The tray component: tip cutting, when the notification area is told what, the click, double-click and
// right-click orders, the taskbar presence, and its behaviour where no notification area exists.
#include "CaseNames.h"
#include "TestPictures.h"
#include "Trayicon/QtTrayShell.h"
#include "Trayicon/TTrayIcon.h"
#include "Trayicon/TrayTip.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

// Writes down what the component asks of the notification area.
class RecordingShell : public TrayShell {
public:
    // Calls is kept by reference, so the list must outlive the shell. In Tray it does, and it can
    // still be read after the icon has been destroyed.
    RecordingShell(std::vector<std::string>& Calls, bool Exists) : FCalls(Calls), FExists(Exists) {}
    bool Available() const override { return FExists; }
    void Add(const TrayIconData& Data) override { FCalls.push_back("add " + Describe(Data)); }
    void Modify(const TrayIconData& Data) override { FCalls.push_back("modify " + Describe(Data)); }
    void Delete(const TrayIconData&) override { FCalls.push_back("delete"); }

private:
    // The tip stands in quotes so that an empty one is visible too: an add with neither tip nor
    // picture reads "add ''".
    static std::string Describe(const TrayIconData& Data) {
        return "'" + Data.Tip.toStdString() + "'" + (Data.Icon.isNull() ? "" : " with icon");
    }
    std::vector<std::string>& FCalls;
    bool FExists;
};

// Joins a TTrayIcon to a RecordingShell and logs both sides: Calls holds what the icon asks of the
// shell, Log holds the events it fires. The handlers capture this, so a Tray has to stay where it
// was built.
struct Tray {
    explicit Tray(bool Exists = true, QObject* Owner = nullptr) {
        auto shell = std::make_unique<RecordingShell>(Calls, Exists);
        // The raw pointer is taken before the move because the local unique_ptr gives the shell
        // away. Shell is for use only while Icon lives.
        Shell = shell.get();
        Icon = std::make_unique<TTrayIcon>(Owner, std::move(shell));
        Icon->OnClick = [this](QObject* S) {
            Log.push_back(S == Icon.get() ? "click" : "click(wrong sender)");
        };
        Icon->OnDblClick = [this](QObject* S) {
            Log.push_back(S == Icon.get() ? "dblclick" : "dblclick(wrong)");
        };
        Icon->OnRightClick = [this](QObject* S, Qt::MouseButton B, Qt::KeyboardModifiers M, int X, int Y) {
            // Sender, button and modifiers are folded into the prefix, so comparing one string
            // such as "right 120,90" checks all of them together with the position.
            const bool right = S == Icon.get() && B == Qt::RightButton && M == Qt::NoModifier;
            Log.push_back((right ? "right " : "right(wrong) ") + std::to_string(X) + "," + std::to_string(Y));
        };
    }
    // Plays the part of the notification area by calling the handler held in the shell, without a
    // real mouse or event loop.
    void Mouse(TrayMouse Message) { Shell->OnMouse(Message); }

    // Icon is declared last and is therefore destroyed first. An active icon reports its "delete"
    // while it is being destroyed, and Calls must still exist then.
    std::vector<std::string> Calls;
    std::vector<std::string> Log;
    RecordingShell* Shell;
    std::unique_ptr<TTrayIcon> Icon;
};

struct TipCase {
    const char* Name;
    QString Text;
    QString Stored;
};

const QString Ascii62(62, u'a');
const QString Clef = QString::fromUtf8("\xf0\x9d\x84\x9e"); // one character, two UTF-16 units

class TrayTipCut : public testing::TestWithParam<TipCase> {};

TEST_P(TrayTipCut, KeepsTheFirst62Characters) {
    const TipCase& c = GetParam();
    Tray tray;
    // The icon was never activated, so this tests the stored text alone. CutTrayTip is then given
    // the same input to show that both cut alike.
    tray.Icon->SetToolTip(c.Text);
    EXPECT_EQ(tray.Icon->ToolTip(), c.Stored) << c.Name;
    EXPECT_EQ(CutTrayTip(c.Text), c.Stored) << c.Name;
}

// The limit counts characters, not UTF-16 units. In "pair at the end", 61 letters and a clef make
// 62 characters in 63 units, so the clef stays whole and only the x goes. 62 clefs take 124 units.
// A high surrogate with no low one after it counts as a character by itself, so 62 of the 70
// remain.
INSTANTIATE_TEST_SUITE_P(
    Tips, TrayTipCut,
    testing::Values(TipCase{"empty", "", ""}, TipCase{"short", "Calvessa", "Calvessa"},
                    TipCase{"62", Ascii62, Ascii62}, TipCase{"63", Ascii62 + "b", Ascii62},
                    TipCase{"long", Ascii62 + QString(100, u'c'), Ascii62},
                    TipCase{"pair at the end", Ascii62.left(61) + Clef + "x", Ascii62.left(61) + Clef},
                    TipCase{"pairs only", QString(Clef).repeated(70), QString(Clef).repeated(62)},
                    TipCase{"lone surrogate counts as one", QString(70, QChar(0xd834)),
                            QString(62, QChar(0xd834))}),
    testsupport::CaseName());

TEST(TrayIcon, InactiveChangesAreStoredAndShownOnActivation) {
    Tray tray;
    tray.Icon->SetToolTip("Recording(00:00:01)");
    tray.Icon->SetIcon(QIcon(QPixmap::fromImage(CoordinateSkin({16, 16}))));
    EXPECT_TRUE(tray.Calls.empty());
    tray.Icon->SetActive(true);
    // Both stored values arrive in a single add; no modify follows to supply the picture or the
    // tip.
    EXPECT_EQ(tray.Calls, std::vector<std::string>{"add 'Recording(00:00:01)' with icon"});
    // Gives a queued refresh the chance to run. The count stays at 1 because a refresh is queued
    // only when the add had an empty tip.
    QCoreApplication::processEvents();
    EXPECT_EQ(tray.Calls.size(), 1u) << "a tip was given, so no refresh follows";
}

// Each SetToolTip on an active icon leads to a modify, even with the text it already has. The tip
// set before activation shows up only in the add, so three tips give one add and two modifies.
TEST(TrayIcon, ActiveTipChangesAtOnceAlsoWhenUnchanged) {
    Tray tray;
    tray.Icon->SetToolTip("Calvessa");
    tray.Icon->SetActive(true);
    tray.Icon->SetToolTip("Calvessa");
    tray.Icon->SetToolTip(Ascii62 + "zzz");
    EXPECT_EQ(tray.Calls, (std::vector<std::string>{"add 'Calvessa'", "modify 'Calvessa'",
                                                    "modify '" + Ascii62.toStdString() + "'"}));
}

// Activating with an empty tip adds the icon at once and queues one refresh. The refresh sends the
// tip that is current when it runs, not the one from activation: "Paused" appears once from its
// setter and once from the refresh. The second processEvents shows that the refresh does not
// repeat.
TEST(TrayIcon, AddWithoutTipRefreshesTheTipOnceLater) {
    Tray tray;
    tray.Icon->SetActive(true);
    tray.Icon->SetToolTip("Playing");
    EXPECT_EQ(tray.Calls, (std::vector<std::string>{"add ''", "modify 'Playing'"}));
    tray.Icon->SetToolTip("Paused");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(tray.Calls,
              (std::vector<std::string>{"add ''", "modify 'Playing'", "modify 'Paused'", "modify 'Paused'"}));
}

TEST(TrayIcon, RefreshAfterDestructionIsDropped) {
    std::vector<std::string> calls;
    {
        Tray tray;
        tray.Icon->SetActive(true);
        tray.Icon.reset();
        // Copied here because tray, and Calls with it, ends with this block, while the events are
        // processed after it.
        calls = tray.Calls;
    }
    // The refresh queued by activating without a tip is still pending at this point. It has to
    // find its icon gone and do nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (std::vector<std::string>{"add ''", "delete"}));
}

// Only a change of state reaches the shell. Switching off an icon that is already off and
// switching on one that is already on are both silent, so the five calls leave add, delete, add.
// The second add carries the tip again, since the icon keeps it while inactive.
TEST(TrayIcon, ActiveWritesOnlyChangesAndReaddsAfterOffAndOn) {
    Tray tray;
    tray.Icon->SetToolTip("Calvessa");
    tray.Icon->SetActive(false);
    EXPECT_TRUE(tray.Calls.empty());
    tray.Icon->SetActive(true);
    tray.Icon->SetActive(true);
    tray.Icon->SetActive(false);
    tray.Icon->SetActive(true);
    EXPECT_EQ(tray.Calls, (std::vector<std::string>{"add 'Calvessa'", "delete", "add 'Calvessa'"}));
    EXPECT_TRUE(tray.Icon->Active());
}

TEST(TrayIcon, DestroyingDeletesOnlyAnActiveIcon) {
    for (const bool active : {false, true}) {
        Tray tray;
        tray.Icon->SetToolTip("x");
        tray.Icon->SetActive(active);
        // Drops the add of the active round, so that what remains was caused by the destruction
        // alone.
        tray.Calls.clear();
        tray.Icon.reset();
        EXPECT_EQ(tray.Calls, active ? std::vector<std::string>{"delete"} : std::vector<std::string>{})
            << active;
    }
}

// Sameness is judged by the object, not by the picture. Handing back what Icon() returns is no
// change, whereas a copy leads to a modify although it looks the same.
TEST(TrayIcon, SameIconObjectIsNoChange) {
    Tray tray;
    tray.Icon->SetActive(true);
    // Removes the add. The refresh queued by the empty tip does not disturb the counts below,
    // because this test processes no events.
    tray.Calls.clear();
    tray.Icon->SetIcon(tray.Icon->Icon());
    EXPECT_TRUE(tray.Calls.empty());
    const QIcon copy = tray.Icon->Icon();
    tray.Icon->SetIcon(copy);
    EXPECT_EQ(tray.Calls, std::vector<std::string>{"modify ''"});
}

// The messages map one to one: the first release gives a click, the double-click message gives the
// double click, and the release that ends it gives another click. A handler for single clicks
// therefore runs twice.
TEST(TrayIcon, DoubleClickFiresClickDoubleClickClick) {
    Tray tray;
    tray.Mouse(TrayMouse::LeftUp);
    tray.Mouse(TrayMouse::LeftDoubleClick);
    tray.Mouse(TrayMouse::LeftUp);
    EXPECT_EQ(tray.Log, (std::vector<std::string>{"click", "dblclick", "click"}));
}

// Each handler may be empty, so the icon has to check it before the call. The right click is
// covered as well, here without a popup menu.
TEST(TrayIcon, UnassignedEventsAreNotFired) {
    Tray tray;
    tray.Icon->OnClick = nullptr;
    tray.Icon->OnDblClick = nullptr;
    tray.Icon->OnRightClick = nullptr;
    tray.Mouse(TrayMouse::LeftUp);
    tray.Mouse(TrayMouse::LeftDoubleClick);
    tray.Mouse(TrayMouse::RightUp);
    EXPECT_TRUE(tray.Log.empty());
}

// Messages lists what one activation reason turns into, in firing order; an empty list means that
// the reason is ignored.
struct ReasonCase {
    const char* Name;
    QSystemTrayIcon::ActivationReason Reason;
    std::vector<TrayMouse> Messages;
};

class TrayReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(TrayReason, BecomesTheMouseMessagesOfTheIcon) {
    EXPECT_EQ(TrayMouseFromReason(GetParam().Reason), GetParam().Messages) << GetParam().Name;
}

// A double click becomes two messages, the double click and the release after it, which is the
// tail of the click, dblclick, click order tested above. Middle click and unknown reasons become
// none.
INSTANTIATE_TEST_SUITE_P(Reasons, TrayReason,
                         testing::Values(ReasonCase{"click", QSystemTrayIcon::Trigger, {TrayMouse::LeftUp}},
                                         ReasonCase{"double click",
                                                    QSystemTrayIcon::DoubleClick,
                                                    {TrayMouse::LeftDoubleClick, TrayMouse::LeftUp}},
                                         ReasonCase{
                                             "right click", QSystemTrayIcon::Context, {TrayMouse::RightUp}},
                                         ReasonCase{"middle click", QSystemTrayIcon::MiddleClick, {}},
                                         ReasonCase{"unknown", QSystemTrayIcon::Unknown, {}}),
                         testsupport::CaseName());

// The right-click message does not return until the menu has closed; the event is fired after
// that. The position is the one from the moment of the click, which the test proves by moving the
// cursor while the menu is open.
TEST(TrayIcon, RightClickRunsTheMenuThenReportsTheClickPosition) {
    Tray tray;
    QMenu menu;
    menu.addAction("Restore");
    tray.Icon->SetPopupMenu(&menu);
    QCursor::setPos(120, 90);
    QPoint menuAt;
    std::vector<std::string> logDuring;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        // At aboutToShow the menu is not yet on the screen. The zero timer puts the checks off
        // until the menu's own event loop runs, when its position is set and closing it takes
        // effect.
        QTimer::singleShot(0, &menu, [&] {
            menuAt = menu.pos();
            logDuring = tray.Log;
            QCursor::setPos(10, 10);
            // Without this the menu's event loop would go on and the Mouse call below would not
            // return.
            menu.close();
        });
    });
    tray.Mouse(TrayMouse::RightUp);
    EXPECT_EQ(menuAt, QPoint(120, 90));
    EXPECT_TRUE(logDuring.empty()) << "fired before the menu closed";
    EXPECT_EQ(tray.Log, std::vector<std::string>{"right 120,90"});
}

TEST(TrayIcon, RightClickWithoutMenuReportsAtOnce) {
    Tray tray;
    QCursor::setPos(33, 44);
    tray.Mouse(TrayMouse::RightUp);
    EXPECT_EQ(tray.Log, std::vector<std::string>{"right 33,44"});
    // The icon does not own its menu, and it must notice when the menu is destroyed: PopupMenu
    // then gives null instead of a stale pointer.
    auto menu = std::make_unique<QMenu>();
    tray.Icon->SetPopupMenu(menu.get());
    menu.reset();
    EXPECT_EQ(tray.Icon->PopupMenu(), nullptr);
}

TEST(TrayIcon, ShowDesigningHasNoEffect) {
    Tray tray;
    // The value is not kept: the getter still answers false, and the shell is told nothing.
    tray.Icon->SetShowDesigning(true);
    EXPECT_FALSE(tray.Icon->ShowDesigning());
    EXPECT_TRUE(tray.Calls.empty());
}

// The expected visibility of the owner window, first right after the icon is created and then
// after ShowApp has gone from true back to false.
struct PresenceCase {
    const char* Name;
    bool TrayExists;
    bool VisibleAfterCreation;
    bool VisibleAfterHiding;
};

class TrayPresence : public testing::TestWithParam<PresenceCase> {};

TEST_P(TrayPresence, HidesTheWindowOnlyWhereTheTrayCanBringItBack) {
    const PresenceCase& c = GetParam();
    const auto window = MakeForm({100, 80}, 0xff000000);
    // Creating the icon is enough to hide its owner window where a tray exists, because ShowApp
    // starts as false. The window is declared first so that it outlives the icon.
    Tray tray(c.TrayExists, window.get());
    EXPECT_EQ(tray.Icon->TrayAvailable(), c.TrayExists) << c.Name;
    EXPECT_EQ(window->isVisible(), c.VisibleAfterCreation) << c.Name;
    // ShowApp tells the setting and not what is on the screen: without a tray it is false here
    // while the window is visible.
    EXPECT_FALSE(tray.Icon->ShowApp()) << c.Name;
    tray.Icon->SetShowApp(true);
    EXPECT_TRUE(window->isVisible()) << c.Name;
    tray.Icon->SetShowApp(false);
    EXPECT_EQ(window->isVisible(), c.VisibleAfterHiding) << c.Name;
    tray.Icon->SetShowApp(true);
    tray.Icon->Loaded();
    EXPECT_TRUE(window->isVisible()) << c.Name << ": Loaded applies ShowApp again";
}

INSTANTIATE_TEST_SUITE_P(Trays, TrayPresence,
                         testing::Values(PresenceCase{"with a tray", true, false, false},
                                         PresenceCase{"without a tray", false, true, true}),
                         testsupport::CaseName());

TEST(TrayIconOffscreen, WithoutNotificationAreaKeepsWorkingAndTheWindowShown) {
    const auto window = MakeForm({100, 80}, 0xff000000);
    // No shell is passed, unlike in the other tests, so the icon uses the one it gets by default
    // and the result depends on the desktop.
    TTrayIcon tray(window.get());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this desktop has a notification area; the case is a desktop without one";
    }
    EXPECT_FALSE(tray.TrayAvailable());
    tray.SetIcon(QIcon(QPixmap::fromImage(CoordinateSkin({16, 16}))));
    tray.SetToolTip("Calvessa");
    tray.SetActive(true);
    tray.SetShowApp(false);
    tray.Loaded();
    // Active keeps the requested state even though no notification area can show the icon. The
    // window stays visible despite SetShowApp(false), and Loaded does not hide it either.
    EXPECT_TRUE(tray.Active());
    EXPECT_TRUE(window->isVisible());
    tray.SetActive(false);
    EXPECT_FALSE(tray.Active());
}

} // namespace
