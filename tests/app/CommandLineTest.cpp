// The command line: the switch table and its edge cases, and the command-line recording.
#include "CaseNames.h"
#include "RecordingFixture.h"
#include "ui_Zorvane.h"

#include <QAction>
#include <QLabel>

namespace zorvane::testing {
namespace {

// One row holds the switches and every field they may touch, so a switch that changes a field it
// should not is caught as well.
struct SwitchCase {
    const char* Label;
    std::vector<std::string> Arguments; // "@" stands for the test's folder
    const char* FileName;               // "@" likewise; "auto" for an automatic name
    std::int32_t Seconds;
    bool QuitAfter;
    bool StartHidden;
    std::int32_t MixerFlag;
};

// Prints the label alone, so a failure names its case without a dump of the other members.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << "Label=" << testsupport::Quoted(c.Label);
}

class SwitchTest : public RecordingTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // FRecordings ends in a slash, so @a.wav becomes a file directly in the test's folder. Text
    // without the sign passes through unchanged.
    QString Expand(const std::string& Text) const {
        return QString::fromStdString(Text).replace(QLatin1Char('@'), FRecordings);
    }
};

TEST_P(SwitchTest, SetsItsFields) {
    const SwitchCase& c = GetParam();
    TZorvane& window = MakeRecorder();
    QStringList arguments;
    for (const std::string& argument : c.Arguments) {
        arguments.append(Expand(argument));
    }
    // Called directly without RunHandler, since none of these rows expects an error.
    window.ApplyCommandLine(arguments);
    const QString expected = Expand(c.FileName);
    // An automatic name is not known in advance, so only its folder is checked.
    if (expected == QLatin1String("auto")) {
        EXPECT_TRUE(window.FFileName.startsWith(FRecordings + "auto/")) << c.Label;
    } else {
        EXPECT_EQ(window.FFileName, expected) << c.Label;
    }
    EXPECT_EQ(window.FCmdLineSeconds, c.Seconds) << c.Label;
    EXPECT_EQ(window.FQuitAfter, c.QuitAfter) << c.Label;
    EXPECT_EQ(window.FStartHidden, c.StartHidden) << c.Label;
    EXPECT_EQ(window.FMixerFlag, c.MixerFlag) << c.Label;
    // A file name is what starts a recording: -t5 alone sets the limit and records nothing.
    EXPECT_EQ(window.FRecording, !window.FFileName.isEmpty()) << c.Label;
    EXPECT_EQ(window.FCmdLineRecording, window.FRecording) << c.Label;
    // The two menu items are opposites, so exactly one of them shows after the command line has
    // been applied.
    EXPECT_EQ(window.ui->Hidetotrayicon1->isVisible(), !c.StartHidden) << c.Label;
    EXPECT_EQ(window.ui->Restore1->isVisible(), c.StartHidden) << c.Label;
    // The message is built only when the check fails, so front is never called on an empty list.
    EXPECT_TRUE(FBoxes.Boxes.empty()) << c.Label << ": " << FBoxes.Boxes.front().Text;
}

// No name function is passed here, because labels with blanks and dashes are not valid test names.
// In the rows, -hidden acts as -h and -dd as -d, and the order counts: -a after -f replaces the
// given name, while a final empty -f clears it and nothing is recorded.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(
        SwitchCase{"none", {}, "", 0, false, false, 0},
        SwitchCase{"plain words are ignored", {"a.wav", "x", "-x5"}, "", 0, false, false, 0},
        SwitchCase{"file and seconds", {"-f@a.wav", "-t10"}, "@a.wav", 10, false, false, 0},
        SwitchCase{"upper case", {"-F@a.wav", "-T7", "-Q", "-D"}, "@a.wav", 7, true, false, 1},
        SwitchCase{"blanks around a value", {"-f @a.wav\t", "-t 12 "}, "@a.wav", 12, false, false, 0},
        SwitchCase{
            "letters without a value ignore the rest", {"-hidden", "-quit", "-dd"}, "", 0, true, true, 1},
        SwitchCase{"zero and negative limits", {"-t0", "-t-5"}, "", -5, false, false, 0},
        SwitchCase{"the last one wins", {"-t5", "-t9"}, "", 9, false, false, 0},
        SwitchCase{"-a then -f", {"-a", "-f@x.wav"}, "@x.wav", 0, false, false, 0},
        SwitchCase{"-f then -a", {"-f@x.wav", "-a"}, "auto", 0, false, false, 0},
        SwitchCase{"-f with an empty value", {"-f@x.wav", "-f"}, "", 0, false, false, 0}));

TEST_F(RecordingTest, NotAnIntegerEndsTheCommandLine) {
    TZorvane& window = MakeRecorder();
    // The bad value stands between good switches, so the checks can tell what ran before it from
    // what was dropped after it.
    RunHandler([&] { window.ApplyCommandLine({"-d", "-tabc", "-q", "-f" + FRecordings + "a.wav"}); });
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "'abc' is not a valid integer value.");
    // The mask keeps the icon bits of the box type, so the choice of buttons does not matter here.
    EXPECT_EQ(FBoxes.Boxes[0].Type & 0xF0u, win::MB_ICONERROR);
    EXPECT_EQ(window.FMixerFlag, 1) << "earlier switches took effect";
    EXPECT_FALSE(window.FQuitAfter) << "later ones did not";
    EXPECT_FALSE(window.FRecording);
    // The error leaves before the step that hides one of the two items, so both are still visible.
    EXPECT_TRUE(window.ui->Hidetotrayicon1->isVisible()) << "both items keep their designed state";
    EXPECT_TRUE(window.ui->Restore1->isVisible());
}

// An empty value is an error for -t, unlike -f, where it clears the file name.
TEST_F(RecordingTest, EmptySecondsValueIsNotAnInteger) {
    TZorvane& window = MakeRecorder();
    RunHandler([&] { window.ApplyCommandLine({"-t"}); });
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "'' is not a valid integer value.");
}

TEST_F(RecordingTest, CommandLineRecordingMakesItsFoldersAndOverwrites) {
    TZorvane& window = MakeRecorder();
    // Neither folder exists yet, so the start has to create both levels.
    const QString target = FRecordings + "new/deeper/a.wav";
    window.ApplyCommandLine({"-f" + target});
    ASSERT_TRUE(window.FRecording);
    EXPECT_TRUE(window.FCmdLineRecording);
    EXPECT_EQ(window.ui->lbFileName->toolTip(), target);
    // The stop leaves a file at target, which the second start needs to find.
    window.btnStopClick(nullptr);
    EXPECT_FALSE(window.FCmdLineRecording) << "cleared by the stop";

    window.FCmdLineRecording = true; // a second command-line start onto the existing file
    window.FFileName = target;
    window.tbRecordClick(nullptr);
    EXPECT_TRUE(window.FRecording);
    // The flag is what suppresses the question; the same start by hand would ask before
    // overwriting.
    EXPECT_TRUE(FExistsDialogs.empty()) << "no question";
}

TEST_F(RecordingTest, CommandLineTargetOfAnotherTypeAsksForAFile) {
    TZorvane& window = MakeRecorder();
    // MakeRecorder's default format does not match the mp3 ending, so the start turns to the save
    // dialog, and here no recording follows.
    const QString target = FRecordings + "a.mp3";
    window.ApplyCommandLine({"-f" + target, "-q"});
    EXPECT_EQ(FSaveDialogs.size(), 1u);
    EXPECT_FALSE(window.FRecording);
    EXPECT_FALSE(window.FCmdLineRecording) << "a later start by hand asks before it overwrites";
    // The -q switch takes effect after a recording, so a start that never happened must not end
    // the program.
    EXPECT_FALSE(QuitPosted());
}

TEST_F(RecordingTest, FailedCommandLineStartLeavesTheProgramIdle) {
    // The failure is armed before the window is made, so the first attempt to open the device
    // already meets it.
    FWave.failAt = win::wavetest::FailAt::Open;
    win::wavetest::Enable(FWave);
    TZorvane& window = MakeRecorder();
    window.ApplyCommandLine({"-f" + FRecordings + "a.wav", "-t3", "-q"});
    EXPECT_FALSE(window.FRecording);
    EXPECT_FALSE(window.FCmdLineRecording);
    // One box in all: the failed start is reported once and not again by the command line code.
    EXPECT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_FALSE(QuitPosted());
}

} // namespace
} // namespace zorvane::testing
