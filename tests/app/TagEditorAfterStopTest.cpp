// The tag editor opened by the end of an MP3 recording of the test tone, and not between the files of an
// automatic restart.
#include "CaseNames.h"
#include "ModalDriver.h"
#include "RecordingFixture.h"
#include "dialogs/ChangeTag.h"
#include "ui_ChangeTag.h"

#include <QCheckBox>
#include <QLineEdit>

namespace zorvane::testing {
namespace {

// Each row pairs a settings text with one way of ending a recording. Opens and RecordingFollows
// are separate expectations because a stop can leave the editor closed for two reasons: the
// setting is off, or a new recording has begun.
struct StopCase {
    const char* Name;
    const char* Settings;
    void (*Stop)(TZorvane&);
    bool Opens;
    bool RecordingFollows;
};

using testsupport::PrintTo;

class TagEditorAfterStopRecordingTest : public RecordingTest,
                                        public ::testing::WithParamInterface<StopCase> {};

TEST_P(TagEditorAfterStopRecordingTest, OpensForTheFinishedFileOnlyWhenNoRecordingFollows) {
    const StopCase& c = GetParam();
    TZorvane& window = MakeRecorder(c.Settings);
    const QString file = FRecordings + QStringLiteral("a.mp3");
    StartInto(window, file);
    QString shownFor;
    bool closedWhenShown = false;
    // The driver has to exist before Stop is called, because the dialog is modal and its checks
    // run while it is open. What the checks learn is kept in locals, so shownFor stays empty when
    // no dialog appears.
    ModalDriver<TfmChangeTag> driver([&](TfmChangeTag& dialog) {
        shownFor = dialog.ui->lbFileName->text();
        closedWhenShown = ::IsMusicClosed() == win::TRUE;
        EXPECT_TRUE(dialog.ui->cbOpenTagEditAuto->isChecked());
        EXPECT_FALSE(window.FRecording) << "the recording has stopped first";
        dialog.ui->edTitle->setText(QStringLiteral("Tone"));
        dialog.ui->btnUpdate->click();
    });
    // The wait equals the limit in the two AutoStop rows: Hour=0, Minute=0 and Second=5 make 5
    // seconds, or 5000 ms. Their Stop can then call the timer handler directly and find the limit
    // reached.
    Advance(5000);
    c.Stop(window);
    EXPECT_EQ(driver.Shown, c.Opens ? 1 : 0);
    EXPECT_EQ(window.FRecording, c.RecordingFollows);
    if (c.Opens) {
        EXPECT_EQ(shownFor, file);
        EXPECT_TRUE(closedWhenShown) << "the editor sees the finished file";
        // Tags can be written only once the engine has let go of the file, so the order of closing
        // and showing matters.
        TSongInfo song{};
        // Reading the title back from disk shows that the click on btnUpdate reached the file.
        ASSERT_EQ(::GetSongInfo(file.toUtf8().constData(), &song), win::TRUE);
        EXPECT_STREQ(song.Title, "Tone");
    }
}

// Differs from AutoStopOnly by Start=1 alone, so the different outcome of the two automatic rows
// comes from the restart.
const char* const AutoRestart =
    "[set]\nRecordType=1\n[General]\nbOpenTagEditAuto=1\n[AutoStop]\nEnable=1\nHour=0\nMinute=0\nSecond=5\n"
    "Start=1\n";
const char* const AutoStopOnly =
    "[set]\nRecordType=1\n[General]\nbOpenTagEditAuto=1\n[AutoStop]\nEnable=1\nHour=0\nMinute=0\nSecond=5\n";

INSTANTIATE_TEST_SUITE_P(
    Stops, TagEditorAfterStopRecordingTest,
    ::testing::Values(StopCase{"StopButton", "[set]\nRecordType=1\n[General]\nbOpenTagEditAuto=1\n",
                               [](TZorvane& w) { w.btnStopClick(nullptr); }, true, false},
                      StopCase{"SettingOff", "[set]\nRecordType=1\n[General]\nbOpenTagEditAuto=0\n",
                               [](TZorvane& w) { w.btnStopClick(nullptr); }, false, false},
                      StopCase{"AutomaticStop", AutoStopOnly,
                               [](TZorvane& w) { w.tmRecordTimeTimer(nullptr); }, true, false},
                      StopCase{"AutomaticStopAndRestart", AutoRestart,
                               [](TZorvane& w) { w.tmRecordTimeTimer(nullptr); }, false, true}),
    testsupport::CaseName());

} // namespace
} // namespace zorvane::testing
