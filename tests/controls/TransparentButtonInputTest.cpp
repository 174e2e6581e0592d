// The transparent button's press state machine, its events and their order, hover, Down, the property
// writers' repaint rules, dragging and the drop-down menu.
#include "ButtonTestSupport.h"
#include "CaseNames.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

// Drives a TTransparentButton with synthetic input and checks what it logs, which state it ends in
// and how it repaints. Perform turns each Step into events or property calls, while the caller's
// set of held buttons carries over from step to step. Measure wraps one change and counts paints
// during the call apart from requests for a later one. Tables feed the press, writer, hover and
// drag tests; the menu, lifetime and default tests stand alone. Most expectations rest on a 40 x
// 40 button placed at (20, 20) on its form.
enum class Act { Press, Release, DoubleClick, Move, Enter, Leave, Disable, Enable, SetDown, SetUp };

// With its defaults a step is a left-button action at (5, 5), inside the button, so {Act::Press}
// alone is a plain left press. At is in the button's own coordinates.
struct Step {
    Act What;
    QPoint At = {5, 5};
    Qt::MouseButton Button = Qt::LeftButton;
};

// Ten pixels past the right edge of a button 40 wide, at the same height as the default point, so
// only x decides that it is outside.
constexpr QPoint Outside(50, 5);

// Which buttons are still held after each step, as the window system reports them.
void Perform(TTransparentButton& Button, const Step& S, Qt::MouseButtons& Held) {
    switch (S.What) {
    case Act::Press:
        // Held changes before the event is sent, because Qt reports the buttons as they are after
        // the change: a press includes its own button, a release no longer does.
        Held |= S.Button;
        SendMouse(Button, QEvent::MouseButtonPress, S.Button, Held, S.At);
        break;
    case Act::Release:
        Held &= ~S.Button;
        SendMouse(Button, QEvent::MouseButtonRelease, S.Button, Held, S.At);
        break;
    case Act::DoubleClick:
        // Sends the four events of a real double click; the second press arrives as
        // MouseButtonDblClick and not as a press. Held is left alone, since the sequence starts
        // and ends with no button down.
        SendMouse(Button, QEvent::MouseButtonPress, S.Button, S.Button, S.At);
        SendMouse(Button, QEvent::MouseButtonRelease, S.Button, Qt::NoButton, S.At);
        SendMouse(Button, QEvent::MouseButtonDblClick, S.Button, S.Button, S.At);
        SendMouse(Button, QEvent::MouseButtonRelease, S.Button, Qt::NoButton, S.At);
        break;
    case Act::Move:
        // A move has no button of its own, so NoButton is passed and Held alone tells the button
        // whether a drag is going on.
        SendMouse(Button, QEvent::MouseMove, Qt::NoButton, Held, S.At);
        break;
    case Act::Enter: {
        // Local and window position are both given as At, and only the global one is mapped.
        QEnterEvent enter(QPointF(S.At), QPointF(S.At), QPointF(Button.mapToGlobal(S.At)));
        QApplication::sendEvent(&Button, &enter);
        break;
    }
    case Act::Leave: {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&Button, &leave);
        break;
    }
    case Act::Disable:
        Button.setEnabled(false);
        break;
    case Act::Enable:
        Button.setEnabled(true);
        break;
    case Act::SetDown:
        // Goes through the property writer and not through the mouse, so it adds nothing to the
        // log.
        Button.SetDown(true);
        break;
    case Act::SetUp:
        Button.SetDown(false);
        break;
    }
}

// One run of the state machine: the steps, the event log they must leave and the state at the end.
// The log also fixes the order of events, for example that the click comes before the up of the
// same release.
struct PressCase {
    const char* Name;
    std::vector<Step> Steps;
    std::vector<std::string> Log;
    // A shorter list leaves the later flags at their defaults: {true} in "press outside" means
    // held, but neither latched nor drawn pressed.
    TButtonState State; // MouseHeld, PressLatched, DrawnPressed, Hot
    // The property is checked apart from the look, since the two can differ: after disable and
    // enable Down is still true while the button is drawn released.
    bool Down = false;
};

const Step LeftPress{Act::Press};
const Step LeftRelease{Act::Release};

// The edges are exclusive at 40: (39, 39) is still inside and (40, 5) is outside, so a release
// there gives an up but no click. The first button pressed owns the press, and the release of
// whichever button comes first ends it; later presses and releases then log nothing. A click is
// logged as "drawn pressed" when the button still had that look at the release. A press outside
// that is released inside therefore gives a plain "click".
const PressCase PressCases[] = {
    {"left press inside", {LeftPress}, {"down L 5,5"}, {true, true, true, false}},
    {"left click", {LeftPress, LeftRelease}, {"down L 5,5", "click drawn pressed", "up L 5,5"}, {}},
    {"right click",
     {{Act::Press, {5, 5}, Qt::RightButton}, {Act::Release, {5, 5}, Qt::RightButton}},
     {"down R 5,5", "up R 5,5"},
     {}},
    {"middle press and release",
     {{Act::Press, {5, 5}, Qt::MiddleButton}, {Act::Release, {7, 6}, Qt::MiddleButton}},
     {"down M 5,5", "up M 7,6"},
     {}},
    {"right press is drawn pressed",
     {{Act::Press, {5, 5}, Qt::RightButton}},
     {"down R 5,5"},
     {true, true, true}},
    {"release outside", {LeftPress, {Act::Release, Outside}}, {"down L 5,5", "up L 50,5"}, {}},
    {"right edge is outside", {LeftPress, {Act::Release, {40, 5}}}, {"down L 5,5", "up L 40,5"}, {}},
    {"dragged out", {LeftPress, {Act::Move, Outside}}, {"down L 5,5", "move 50,5"}, {true, true, false}},
    {"dragged out and back",
     {LeftPress, {Act::Move, Outside}, {Act::Move, {39, 39}}},
     {"down L 5,5", "move 50,5", "move 39,39"},
     {true, true, true}},
    {"back inside and released",
     {LeftPress, {Act::Move, Outside}, {Act::Move, {6, 6}}, {Act::Release, {6, 6}}},
     {"down L 5,5", "move 50,5", "move 6,6", "click drawn pressed", "up L 6,6"},
     {}},
    {"press outside", {{Act::Press, {-3, 5}}, {Act::Move, {5, 5}}}, {"down L -3,5", "move 5,5"}, {true}},
    {"press outside released inside",
     {{Act::Press, {-3, 5}}, LeftRelease},
     {"down L -3,5", "click", "up L 5,5"},
     {}},
    {"second button ignored",
     {LeftPress, {Act::Press, {5, 5}, Qt::RightButton}, LeftRelease, {Act::Release, {5, 5}, Qt::RightButton}},
     {"down L 5,5", "click drawn pressed", "up L 5,5"},
     {}},
    {"first release ends the press",
     {LeftPress, {Act::Press, {5, 5}, Qt::RightButton}, {Act::Release, {5, 5}, Qt::RightButton}, LeftRelease},
     {"down L 5,5", "up R 5,5"},
     {}},
    {"double click is two presses and two clicks",
     {{Act::DoubleClick}},
     {"down L 5,5", "click drawn pressed", "up L 5,5", "down L 5,5", "click drawn pressed", "up L 5,5"},
     {}},
    {"down keeps the pressed look",
     {{Act::SetDown}, LeftPress, LeftRelease},
     {"down L 5,5", "click drawn pressed"},
     {false, true, true},
     true},
    {"down follows the mouse",
     {{Act::SetDown}, {Act::Move, Outside}},
     {"move 50,5"},
     {false, true, false},
     true},
    {"down then up", {{Act::SetDown}, {Act::SetUp}}, {}, {}},
    {"disabling ends the press", {LeftPress, {Act::Disable}, LeftRelease}, {"down L 5,5"}, {}},
    {"disabled takes no press", {{Act::Disable}, LeftPress, LeftRelease}, {}, {}},
    {"down drawn released after disable and enable",
     {{Act::SetDown}, {Act::Disable}, {Act::Enable}},
     {},
     {},
     true},
    {"down set again has no effect",
     {{Act::SetDown}, {Act::Disable}, {Act::Enable}, {Act::SetDown}},
     {},
     {},
     true},
    {"down set off and on restores the look",
     {{Act::SetDown}, {Act::Disable}, {Act::Enable}, {Act::SetUp}, {Act::SetDown}},
     {},
     {false, true, true},
     true},
    {"disabled down is pressed", {{Act::Disable}, {Act::SetDown}}, {}, {false, true, true}, true},
    {"hover", {{Act::Enter}}, {"enter"}, {false, false, false, true}},
    {"hover ends", {{Act::Enter}, {Act::Leave}}, {"enter", "exit"}, {}},
    {"disabled takes no hover", {{Act::Disable}, {Act::Enter}}, {}, {}},
    {"disabling ends the hover", {{Act::Enter}, {Act::Disable}, {Act::Leave}}, {"enter"}, {}},
    {"moves are reported without a press", {{Act::Move, {3, 4}}}, {"move 3,4"}, {}},
};

class ButtonPress : public testing::TestWithParam<PressCase> {};

// Each case gets a fresh button on its own form. The log shows what happened on the way, while
// State and Down are read only after the last step.
TEST_P(ButtonPress, FollowsTheStateMachine) {
    const PressCase& c = GetParam();
    ButtonOnForm on;
    // Starts with no button held and must live across the whole loop, since each Perform reads and
    // changes it.
    Qt::MouseButtons held;
    for (const Step& step : c.Steps) {
        Perform(*on.Button, step, held);
    }
    EXPECT_EQ(on.Log, c.Log) << c.Name;
    EXPECT_EQ(on.Button->State(), c.State) << c.Name;
    EXPECT_EQ(on.Button->Down(), c.Down) << c.Name;
}

// The last argument makes the test names, and GoogleTest needs those to be unique within a suite,
// so a new row needs a Name of its own.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonPress, testing::ValuesIn(PressCases), testsupport::CaseName());

// Paints while the call runs (repaint at once) and requests for a later paint (invalidate).
struct Redraws {
    int AtOnce;
    int Later;
    // Lets EXPECT_EQ compare both counts at once, so a change that repaints at once and also
    // invalidates fails against either rule.
    bool operator==(const Redraws&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both counts
// when a comparison fails.
std::ostream& operator<<(std::ostream& Out, const Redraws& R) {
    return Out << "{at once " << R.AtOnce << ", later " << R.Later << "}";
}

// Counts only what Apply causes. The counter starts at zero and the invalidations are reset first,
// so earlier setup is left out. No event loop runs before the counts are read, so a paint seen
// here was made inside the call itself; a requested one shows up in Later alone.
template <typename Change> Redraws Measure(ButtonOnForm& On, Change&& Apply) {
    PaintCounter paints(*On.Button);
    On.Button->Invalidations = 0;
    Apply(*On.Button);
    return {paints.Count(), On.Button->Invalidations};
}

// Same writes the value the button already has, Different writes another one. Same has to follow
// the button's defaults: if a default changes, its row here must change too.
struct WriterCase {
    const char* Name;
    std::function<void(TTransparentButton&)> Same;
    std::function<void(TTransparentButton&)> Different;
    Redraws OnSame;
    Redraws OnDifferent;
};

// The three rules a writer can follow: no redraw, one request for a later paint, or one paint
// before the call returns.
const Redraws Nothing{0, 0};
const Redraws Later{0, 1};
const Redraws AtOnce{1, 0};

// Rows fall into groups: writers that invalidate once when the value changes, ImageIndex, which
// invalidates even for an equal value, Down, which paints at once, and writers that only store.
// Changing the image list does not redraw the button by itself.
const WriterCase WriterCases[] = {
    {"NumGlyphs", [](auto& B) { B.SetNumGlyphs(1); }, [](auto& B) { B.SetNumGlyphs(2); }, Nothing, Later},
    {"FrameStyle", [](auto& B) { B.SetFrameStyle(fsExplorer); }, [](auto& B) { B.SetFrameStyle(fsMono); },
     Nothing, Later},
    {"Transparent", [](auto& B) { B.SetTransparent(true); }, [](auto& B) { B.SetTransparent(false); },
     Nothing, Later},
    {"BorderWidth", [](auto& B) { B.SetBorderWidth(1); }, [](auto& B) { B.SetBorderWidth(3); }, Nothing,
     Later},
    {"WordWrap", [](auto& B) { B.SetWordWrap(false); }, [](auto& B) { B.SetWordWrap(true); }, Nothing, Later},
    {"Spacing", [](auto& B) { B.SetSpacing(2); }, [](auto& B) { B.SetSpacing(5); }, Nothing, Later},
    {"TextAlign", [](auto& B) { B.SetTextAlign(ttaCenter); }, [](auto& B) { B.SetTextAlign(ttaBottom); },
     Nothing, Later},
    {"Caption", [](auto& B) { B.SetCaption(QString()); }, [](auto& B) { B.SetCaption("Rec"); }, Nothing,
     Later},
    {"Caption compared with case",
     [](auto& B) {
         // The first call changes the empty caption and invalidates once; the second finds an
         // equal text and adds nothing, so the total is 1.
         B.SetCaption("rec");
         B.SetCaption("rec");
     },
     [](auto& B) {
         // "rec" and "Rec" differ in case only and still count as a change, so the two calls give
         // 2 requests.
         B.SetCaption("rec");
         B.SetCaption("Rec");
     },
     Later,
     {0, 2}},
    {"ImageIndex always invalidates", [](auto& B) { B.SetImageIndex(0); },
     [](auto& B) { B.SetImageIndex(3); }, Later, Later},
    {"Down repaints at once", [](auto& B) { B.SetDown(false); }, [](auto& B) { B.SetDown(true); }, Nothing,
     AtOnce},
    {"ThreeState never repaints", [](auto& B) { B.SetThreeState(false); },
     [](auto& B) { B.SetThreeState(true); }, Nothing, Nothing},
    {"AutoGray", [](auto& B) { B.SetAutoGray(true); }, [](auto& B) { B.SetAutoGray(false); }, Nothing,
     Nothing},
    {"ShowPressed", [](auto& B) { B.SetShowPressed(true); }, [](auto& B) { B.SetShowPressed(false); },
     Nothing, Nothing},
    {"Movable", [](auto& B) { B.SetMovable(false); }, [](auto& B) { B.SetMovable(true); }, Nothing, Nothing},
    {"ImageList", [](auto& B) { B.SetImageList(nullptr); },
     [](auto& B) { B.SetImageList(new TImageList(4, 4, &B)); }, Nothing, Nothing},
};

class ButtonWriter : public testing::TestWithParam<WriterCase> {};

// Uses two separate buttons, so that the value written by Same cannot influence what Different is
// measured against.
TEST_P(ButtonWriter, RedrawsOnlyAsItsRuleSays) {
    const WriterCase& c = GetParam();
    ButtonOnForm same;
    EXPECT_EQ(Measure(same, c.Same), c.OnSame) << c.Name << ", value unchanged";
    ButtonOnForm different;
    EXPECT_EQ(Measure(different, c.Different), c.OnDifferent) << c.Name << ", value changed";
}

INSTANTIATE_TEST_SUITE_P(Writers, ButtonWriter, testing::ValuesIn(WriterCases), testsupport::CaseName());

// Reads each value back without painting. The caption keeps its ampersand, and a negative image
// index is stored as given.
TEST(ButtonWriterValues, AreStoredAndNumGlyphsStaysInItsRange) {
    ButtonOnForm on;
    TTransparentButton& b = *on.Button;
    b.SetCaption("&Play");
    b.SetBorderWidth(4);
    b.SetTextAlign(ttaBottomLeft);
    b.SetFrameStyle(fsDark);
    b.SetImageIndex(-7);
    EXPECT_EQ(b.Caption(), "&Play");
    EXPECT_EQ(b.BorderWidth(), 4u);
    EXPECT_EQ(b.TextAlign(), ttaBottomLeft);
    EXPECT_EQ(b.FrameStyle(), fsDark);
    EXPECT_EQ(b.ImageIndex(), -7);
    // NumGlyphs is held between 1 and 4: 9 becomes 4 and 0 becomes 1.
    b.SetNumGlyphs(9);
    EXPECT_EQ(b.NumGlyphs(), 4);
    b.SetNumGlyphs(0);
    EXPECT_EQ(b.NumGlyphs(), 1);
}

// Completes the Later rule: the request must really end in a paint once the event loop runs.
// qWaitFor processes events until the count rises or its timeout passes, in which case it returns
// false.
TEST(ButtonInvalidate, IsPaintedLater) {
    ButtonOnForm on;
    PaintCounter paints(*on.Button);
    on.Button->SetFrameStyle(fsLight);
    EXPECT_EQ(paints.Count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.Count() > 0; }));
}

// One expectation serves both enter and leave, because the hover look has to be drawn and taken
// away under the same rule.
struct HotCase {
    const char* Name;
    TFrameStyle Style;
    bool ThreeState;
    Redraws OnEnterAndLeave;
};

class ButtonHot : public testing::TestWithParam<HotCase> {};

TEST_P(ButtonHot, RepaintsOnlyInExplorerStyleOrThreeState) {
    const HotCase& c = GetParam();
    ButtonOnForm on;
    on.Button->SetFrameStyle(c.Style);
    on.Button->SetThreeState(c.ThreeState);
    // The writers above may have asked for a paint; it is carried out here, so it cannot be
    // counted as the effect of the hover.
    Settle(*on.Button);
    Qt::MouseButtons held;
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, {Act::Enter}, held); }), c.OnEnterAndLeave)
        << c.Name << ", enter";
    // Hot is tracked in every style, also where nothing is redrawn, as with fsLight without
    // three-state.
    EXPECT_TRUE(on.Button->State().Hot);
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, {Act::Leave}, held); }), c.OnEnterAndLeave)
        << c.Name << ", leave";
    EXPECT_FALSE(on.Button->State().Hot);
}

// Either condition is enough: fsLight repaints once three-state is on, and so does fsNone,
// although it has no frame to change.
INSTANTIATE_TEST_SUITE_P(Styles, ButtonHot,
                         testing::Values(HotCase{"explorer", fsExplorer, false, AtOnce},
                                         HotCase{"light", fsLight, false, Nothing},
                                         HotCase{"light three-state", fsLight, true, AtOnce},
                                         HotCase{"regular", fsRegular, false, Nothing},
                                         HotCase{"none three-state", fsNone, true, AtOnce}),
                         testsupport::CaseName());

// Follows one press through its changes of look, with exactly one paint for each. Moving from (50,
// 5) to (60, 5) stays outside, so the look does not change and nothing is painted.
TEST(ButtonPressRepaint, PressAndReleaseShowAtOnce) {
    ButtonOnForm on;
    Qt::MouseButtons held;
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, LeftPress, held); }), AtOnce) << "press";
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, {Act::Move, Outside}, held); }), AtOnce) << "drag out";
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, {Act::Move, {60, 5}}, held); }), Nothing) << "still out";
    // LeftRelease carries its own position (5, 5), so this release happens inside although the
    // last move was outside.
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, LeftRelease, held); }), AtOnce) << "release";
    // The enabled state has its own look, so both changes paint once, even with no press going on.
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, {Act::Disable}, held); }), AtOnce) << "disable";
    EXPECT_EQ(Measure(on, [&](auto& B) { Perform(B, {Act::Enable}, held); }), AtOnce) << "enable";
}

// MoveTo is in the button's coordinates at the time of the event, while Position is in the form's.
struct DragCase {
    const char* Name;
    bool Movable;
    QPoint MoveTo;
    QPoint Position; // of the button afterwards
    bool DrawnPressed;
};

class ButtonDrag : public testing::TestWithParam<DragCase> {};

// The button moves by the distance between the cursor and the pressed point. Pressed at (10, 10)
// and moved to (15, 7), that is (+5, -3), which takes it from (20, 20) to (25, 17). Without
// Movable the same events leave it in place.
TEST_P(ButtonDrag, KeepsThePressedPointUnderTheCursor) {
    const DragCase& c = GetParam();
    ButtonOnForm on;
    on.Button->SetMovable(c.Movable);
    Qt::MouseButtons held;
    Perform(*on.Button, {Act::Press, {10, 10}}, held);
    Perform(*on.Button, {Act::Move, c.MoveTo}, held);
    EXPECT_EQ(on.Button->pos(), c.Position) << c.Name;
    EXPECT_EQ(on.Button->State().DrawnPressed, c.DrawnPressed) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Moves, ButtonDrag,
                         testing::Values(DragCase{"small move", true, {15, 7}, {25, 17}, true},
                                         // The inside test takes the position from before the move.
                                         DragCase{"beyond the right edge", true, {45, 10}, {55, 20}, false},
                                         DragCase{"fixed button", false, {15, 7}, {20, 20}, true}),
                         testsupport::CaseName());

// The release at (12, 12) does not move the button either, although it is 2 pixels from the press;
// only a move during the press does. The position is therefore still (20, 20) after the later
// move.
TEST(ButtonDragRelease, EndsTheDragAndMovesNoMore) {
    ButtonOnForm on;
    on.Button->SetMovable(true);
    Qt::MouseButtons held;
    Perform(*on.Button, {Act::Press, {10, 10}}, held);
    Perform(*on.Button, {Act::Release, {12, 12}}, held);
    Perform(*on.Button, {Act::Move, {30, 30}}, held);
    EXPECT_EQ(on.Button->pos(), QPoint(20, 20));
}

// Runs Inside while the menu is open, then closes it.
void WhileMenuOpen(QMenu& Menu, std::function<void()> Inside) {
    // aboutToShow comes before the menu is on the screen, so the zero timer puts Inside off until
    // events are processed with the menu open. Closing it lets the press that opened it return.
    // Inside is captured by value because the parameter is gone when the signal fires; what it
    // refers to must outlive the menu's run.
    QObject::connect(&Menu, &QMenu::aboutToShow, &Menu, [&Menu, Inside] {
        QTimer::singleShot(0, &Menu, [&Menu, Inside] {
            Inside();
            Menu.close();
        });
    });
}

// The press handler stays inside the menu until it closes, so one Perform call covers the opening,
// the input that arrives meanwhile and the clean-up. Values seen while the menu is open are stored
// in locals and compared afterwards. The loop shows that the right button opens the menu just as
// the left one does.
TEST(ButtonMenu, OpensBelowOnEveryPressAndDropsMouseInputQueuedMeanwhile) {
    for (const Qt::MouseButton pressed : {Qt::LeftButton, Qt::RightButton}) {
        ButtonOnForm on;
        // Lives on the stack although it has a parent. It is declared after the form's owner, so
        // it is destroyed first and takes itself off the form, which then does not delete it
        // again.
        QWidget other(on.Form.get());
        other.setGeometry(100, 20, 40, 40);
        other.show();
        int otherMouse = 0;
        ButtonOnForm* at = &on;
        // Owned by the form through its parent, so nothing here deletes it.
        auto* menu = new QMenu(on.Form.get());
        menu->addAction("Item");
        on.Button->SetPopUpMenu(menu);
        QPoint menuAt;
        TButtonState during;
        std::vector<std::string> logDuring;
        WhileMenuOpen(*menu, [&] {
            menuAt = menu->pos();
            during = at->Button->State();
            logDuring = at->Log;
            // Input that arrives while the menu runs, for this button and for another widget.
            for (QWidget* target : {static_cast<QWidget*>(at->Button), &other}) {
                // Posted events wait in the queue, which then owns them, whereas sendEvent would
                // deliver them at once. The press has to be waiting when the menu closes for the
                // test to mean anything.
                QCoreApplication::postEvent(target,
                                            new QMouseEvent(QEvent::MouseButtonPress, QPointF(3, 3),
                                                            QPointF(target->mapToGlobal(QPoint(3, 3))),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            }
        });
        // Counts the presses that reach the other widget. Returning false passes the event on, so
        // watching does not change what happens to it.
        struct Watch : QObject {
            int* Count;
            bool eventFilter(QObject*, QEvent* E) override {
                *Count += E->type() == QEvent::MouseButtonPress;
                return false;
            }
        } watch;
        watch.Count = &otherMouse;
        other.installEventFilter(&watch);

        Qt::MouseButtons held;
        // Returns only after the menu has closed, so from here on the locals filled by the lambda
        // hold their values.
        Perform(*on.Button, {Act::Press, {7, 8}, pressed}, held);

        const std::string b = ButtonName(pressed);
        // The button is 40 high, so (0, 40) is the first point below its lower left corner.
        EXPECT_EQ(menuAt, on.Button->mapToGlobal(QPoint(0, 40))) << b;
        // While the menu is open the button must still look pressed.
        EXPECT_EQ(during, (TButtonState{true, true, true, false})) << b;
        EXPECT_EQ(logDuring, std::vector<std::string>{"down " + b + " 7,8"}) << b;
        // The up is reported when the menu closes, at the point of the press and before any real
        // release is sent. There is no click, not even for the left button.
        EXPECT_EQ(on.Log, (std::vector<std::string>{"down " + b + " 7,8", "up " + b + " 7,8"})) << b;
        EXPECT_EQ(on.Button->State(), TButtonState()) << b;
        // Gives any press still in the queue its chance to arrive. Without this step the two
        // checks below would hold even if the input had been kept.
        QCoreApplication::processEvents();
        EXPECT_EQ(otherMouse, 0) << b;
        EXPECT_EQ(on.Log.size(), 2u) << b << ": the queued press reached the button";

        // The press already ended with the menu, so the user's actual release must not add a
        // second up or a click.
        Perform(*on.Button, {Act::Release, {7, 8}, pressed}, held);
        EXPECT_EQ(on.Log.size(), 2u) << b << ": the real release after the menu counts for nothing";
    }
}

// The button does not own its menu or image list, and either may be destroyed first. Its getters
// must then return null.
TEST(ButtonReferences, DestroyedMenuAndImageListAreForgotten) {
    ButtonOnForm on;
    auto menu = std::make_unique<QMenu>();
    auto images = std::make_unique<TImageList>(8, 8);
    on.Button->SetPopUpMenu(menu.get());
    on.Button->SetImageList(images.get());
    menu.reset();
    images.reset();
    EXPECT_EQ(on.Button->PopUpMenu(), nullptr);
    EXPECT_EQ(on.Button->ImageList(), nullptr);
    // Painting and pressing are the two actions that would use the list and the menu, so both are
    // run after the objects are gone. The log is that of a button that never had a menu.
    Snapshot(*on.Button);
    Qt::MouseButtons held;
    Perform(*on.Button, LeftPress, held);
    Perform(*on.Button, LeftRelease, held);
    EXPECT_EQ(on.Log, (std::vector<std::string>{"down L 5,5", "click drawn pressed", "up L 5,5"}));
}

// Uses a button without a parent, straight from its constructor. The table of writers relies on
// these values for its unchanged case, and the press and drag tests on the size of 40 x 40.
TEST(ButtonCreate, StartsWithItsDefaults) {
    const TTransparentButton b;
    EXPECT_EQ(b.geometry(), QRect(0, 0, 40, 40));
    EXPECT_EQ(b.NumGlyphs(), 1);
    EXPECT_TRUE(b.AutoGray());
    EXPECT_TRUE(b.ShowPressed());
    EXPECT_EQ(b.BorderWidth(), 1u);
    EXPECT_FALSE(b.Down());
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.Spacing(), 2);
    EXPECT_EQ(b.TextAlign(), ttaCenter);
    EXPECT_FALSE(b.WordWrap());
    EXPECT_FALSE(b.Movable());
    EXPECT_EQ(b.FrameStyle(), fsExplorer);
    EXPECT_FALSE(b.ThreeState());
    EXPECT_EQ(b.ImageIndex(), 0);
    EXPECT_TRUE(b.Caption().isEmpty());
    EXPECT_EQ(b.ImageList(), nullptr);
    EXPECT_EQ(b.PopUpMenu(), nullptr);
    EXPECT_EQ(b.State(), TButtonState());
}

} // namespace
