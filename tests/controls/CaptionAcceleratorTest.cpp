// The caption's accelerator: which character a caption marks, and the button's answer to it, directly
// and through the keyboard of its window.
#include "TransBtn/CaptionAccelerator.h"

#include "ButtonTestSupport.h"
#include "CaseNames.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

// Caption is UTF-8, while Marked is a single UTF-16 unit.
struct MarkCase {
    const char* Caption;
    char16_t Marked; // 0: none
};

// GoogleTest finds this by the argument's type and shows the caption in place of the struct's raw
// bytes.
void PrintTo(const MarkCase& C, std::ostream* Out) {
    *Out << C.Caption;
}

class CaptionMark : public testing::TestWithParam<MarkCase> {};

TEST_P(CaptionMark, IsTheCharacterAfterTheLastSingleAmpersand) {
    const MarkCase& c = GetParam();
    // A Marked of 0 makes a null QChar, which is how CaptionAccelerator reports that there is no
    // mark.
    EXPECT_EQ(CaptionAccelerator(QString::fromUtf8(c.Caption)), QChar(c.Marked)) << c.Caption;
}

// Ampersands are taken in pairs from the left: in "&&&x" the first two are a literal one and the
// third marks x, while "a&&&&b" is two pairs and marks nothing. In "&a&b" the later mark wins, and
// an ampersand at the end has no character to mark.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionMark,
                         testing::Values(MarkCase{"&Rec", u'R'}, MarkCase{"St&op", u'o'}, MarkCase{"Rec", 0},
                                         MarkCase{"", 0}, MarkCase{"R&&P", 0}, MarkCase{"&&&x", u'x'},
                                         MarkCase{"a&&&&b", 0}, MarkCase{"&a&b", u'b'}, MarkCase{"abc&", 0},
                                         MarkCase{"&", 0}, MarkCase{"&&", 0},
                                         MarkCase{"&\xc3\xa9t\xc3\xa9", u'\u00e9'}));

TEST(CaptionMarkCompare, IgnoresCase) {
    EXPECT_TRUE(IsAccelerator(u'r', "&Rec"));
    EXPECT_TRUE(IsAccelerator(u'R', "&rec"));
    EXPECT_TRUE(IsAccelerator(u'\u00c9', QString::fromUtf8("&\xc3\xa9t\xc3\xa9")));
    EXPECT_FALSE(IsAccelerator(u'e', "&Rec"));
    EXPECT_FALSE(IsAccelerator(u'&', "R&&P"));
    // A caption without a mark yields the null character, so a null key would match it if the two
    // were simply compared.
    EXPECT_FALSE(IsAccelerator(QChar(), "Rec"));
}

// Taken is expected twice: as DialogChar's result and as a single click in the log.
struct DialogCharCase {
    const char* Name;
    const char* Caption;
    QChar Key;
    bool Enabled;
    bool Taken;
};

class ButtonDialogChar : public testing::TestWithParam<DialogCharCase> {};

TEST_P(ButtonDialogChar, ClicksOnlyAnEnabledButtonWithThatAccelerator) {
    const DialogCharCase& c = GetParam();
    // A new form for each case, so the log starts empty.
    ButtonOnForm on;
    on.Button->SetCaption(c.Caption);
    on.Button->setEnabled(c.Enabled);
    EXPECT_EQ(on.Button->DialogChar(c.Key), c.Taken) << c.Name;
    // The whole log is compared, so a refused key must leave no event at all, and an accepted one
    // just the click.
    EXPECT_EQ(on.Log, c.Taken ? std::vector<std::string>{"click"} : std::vector<std::string>{}) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonDialogChar,
    testing::Values(DialogCharCase{"marked", "&Rec", u'r', true, true},
                    DialogCharCase{"other key", "&Rec", u'e', true, false},
                    DialogCharCase{"disabled", "&Rec", u'r', false, false},
                    DialogCharCase{"doubled ampersand", "Rec && Pause", u'&', true, false},
                    DialogCharCase{"doubled ampersand, letter", "Rec && Pause", u'p', true, false}),
    testsupport::CaseName());

// Here the keys go through the window, not straight to DialogChar as above, so the form has to be
// active first. If it does not become active, the assertion fails in SetUp and the test body does
// not run.
class ButtonKeyboard : public testing::Test {
protected:
    void SetUp() override {
        On.Button->SetCaption("&Rec");
        On.Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(On.Form.get()));
    }
    ButtonOnForm On;
};

// Three keys but two clicks: R counts with and without Alt, and E, which is in the caption but not
// marked, does nothing.
TEST_F(ButtonKeyboard, WindowOffersTheKeyPlainAndWithAlt) {
    QTest::keyClick(On.Form.get(), Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(On.Form.get(), Qt::Key_R);
    QTest::keyClick(On.Form.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(On.Log, (std::vector<std::string>{"click", "click"}));
}

// The log is never cleared here. The one click comes from Alt+A, so the same single entry at the
// end shows that neither the former key A nor the P after a doubled ampersand clicked.
TEST_F(ButtonKeyboard, NewCaptionTakesTheNewKey) {
    On.Button->SetCaption("Pl&ay");
    QTest::keyClick(On.Form.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(On.Log.empty());
    QTest::keyClick(On.Form.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(On.Log, std::vector<std::string>{"click"});
    On.Button->SetCaption("R&&P");
    QTest::keyClick(On.Form.get(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(On.Form.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(On.Log, std::vector<std::string>{"click"});
}

// Being disabled after the caption was set has to be enough to silence the key.
TEST_F(ButtonKeyboard, DisabledButtonIgnoresItsKey) {
    On.Button->setEnabled(false);
    QTest::keyClick(On.Form.get(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(On.Log.empty());
}

TEST_F(ButtonKeyboard, TypingIntoAnEditorKeepsThePlainKey) {
    auto* editor = new QLineEdit(On.Form.get()); // owned by the form
    editor->setGeometry(100, 100, 80, 20);
    editor->show();
    // The editor needs the focus, as the plain key is to be typed into it while the button on the
    // same form has that key as its accelerator.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_R);
    EXPECT_EQ(editor->text(), "r");
    EXPECT_TRUE(On.Log.empty());
    // With Alt the key is no text for the editor and still reaches the button.
    QTest::keyClick(editor, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(On.Log, std::vector<std::string>{"click"});
}

} // namespace
