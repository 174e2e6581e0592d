// The level meters and the silence rules, driven by level messages and the test's clock: labels, bars,
// held maxima and the meter pictures; skip silence and the automatic restart.
#include "window/Meters.h"

#include "CaseNames.h"
#include "RecordingFixture.h"
#include "ui_Zorvane.h"

#include <QLabel>
#include <cmath>

namespace zorvane::testing {
namespace {

// The smallest peak that gives Db decibels.
std::int32_t PeakOf(std::int32_t Db) {
    // Starts from the rounded peak and walks down while the next lower one still converts to the
    // same decibels. For -20 the start is 32768 * 0.1, rounded to 3277. Taking the lowest peak
    // puts the tests right on the edge between two decibel values.
    auto peak = static_cast<std::int32_t>(std::lround(32768.0 * std::pow(10.0, Db / 20.0)));
    while (PeakDecibels(peak - 1) == Db) {
        --peak;
    }
    return peak;
}

// Brings the picture into one fixed format, so that comparing it with FBackDC or with a colour
// doesn't depend on how the pixmap is stored.
QImage Shown(QLabel* Meter) {
    return Meter->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

class MeterTest : public RecordingTest {
protected:
    // Has to clear FRecording before the base class closes the window, which would otherwise try
    // to stop a recording the engine never began. Tests that start one through StartInto leave
    // FPretended false, so theirs is ended in the normal way.
    void TearDown() override {
        if (FWindow && FPretended) {
            FWindow->FRecording = false; // no engine recording to stop
        }
        RecordingTest::TearDown();
    }

    // The meters only need a recording to be under way, not the engine.
    TZorvane& Idle() {
        TZorvane& window = MakeRecorder();
        window.FRecording = true;
        FPretended = true;
        return window;
    }
    // Moves the test's clock first and then delivers the message, so AfterMs is the gap before
    // this message. The default of 10 ms is too short for the labels, which change every 200 ms at
    // most; tests that read them pass a longer gap.
    void Level(TZorvane& Window, std::int32_t Left, std::int32_t Right, win::DWORD AfterMs = 10) {
        Advance(AfterMs);
        Window.WMRecordLevel(static_cast<win::WPARAM>(Left), Right);
    }

    bool FPretended = false;
};

// Expected labels and bar lengths for one pair of peaks. A bar has 76 cells, two to a decibel:
// cells = 76 + 2 * dB, with 0 as the lowest. So -6 dB gives 64 cells and -20 dB gives 36.
struct PeakCase {
    std::int32_t Left;
    std::int32_t Right;
    const char* LeftLabel;
    const char* RightLabel;
    std::int32_t LeftCells;
    std::int32_t RightCells;
};

void PrintTo(const PeakCase& c, std::ostream* out) {
    *out << "Left=" << c.Left << " Right=" << c.Right;
}

class PeakLabelTest : public MeterTest, public ::testing::WithParamInterface<PeakCase> {};

TEST_P(PeakLabelTest, LabelsAndBarsShowTheDecibels) {
    const PeakCase& c = GetParam();
    TZorvane& window = Idle();
    Level(window, c.Left, c.Right, 1000);
    EXPECT_EQ(window.ui->lbLeftDB->text(), c.LeftLabel) << c.Left;
    EXPECT_EQ(window.ui->lbRightDB->text(), c.RightLabel) << c.Right;
    EXPECT_EQ(window.FLeftCells, c.LeftCells) << c.Left;
    EXPECT_EQ(window.FRightCells, c.RightCells) << c.Right;
}

// Peak 0 has no logarithm and is shown as -76, while peak 1, the quietest real sound, gives -90.
// Silence therefore reads louder than the faintest signal, though both leave the bar empty.
INSTANTIATE_TEST_SUITE_P(Peaks, PeakLabelTest,
                         ::testing::Values(PeakCase{0, 0, "L:-76db", "R:-76db", 0, 0},
                                           PeakCase{1, 32767, "L:-90db", "R:0db", 0, 76},
                                           PeakCase{16384, 3277, "L:-6db", "R:-20db", 64, 36}));

// The gap of a second would let the labels change, so it is the missing recording that stops them.
// They keep their starting text of 0db, and the picture stays the unlit background.
TEST_F(MeterTest, MessagesWhileIdleChangeNothing) {
    TZorvane& window = MakeRecorder();
    Level(window, 32767, 32767, 1000);
    EXPECT_EQ(window.ui->lbLeftDB->text(), "L:0db");
    EXPECT_EQ(window.ui->lbMaxL->text(), "MaxL:0db");
    EXPECT_EQ(window.FLeftCells, 0);
    EXPECT_EQ(Shown(window.ui->imLeft), window.FBackDC);
}

// -13 dB lights 76 - 26 = 50 cells, and 50 silent messages bring the bar down one cell at a time.
// -38 dB is the first level that lights none. The fall goes by messages and not by time.
TEST_F(MeterTest, BarFallsOneCellPerQuietMessage) {
    TZorvane& window = Idle();
    Level(window, PeakOf(-13), PeakOf(-38));
    ASSERT_EQ(window.FLeftCells, 50);
    ASSERT_EQ(window.FRightCells, 0);
    for (std::int32_t expected = 49; expected >= 0; --expected) {
        Level(window, 0, 0);
        ASSERT_EQ(window.FLeftCells, expected);
    }
    Level(window, PeakOf(-37), 0);
    ASSERT_EQ(window.FLeftCells, 2);
    Level(window, 0, 0);
    Level(window, 0, 0);
    EXPECT_EQ(window.FLeftCells, 0) << "a bar of 1 falls straight to 0";
}

TEST_F(MeterTest, LouderMaximumReplacesAtOnceQuieterOneAfterASecond) {
    TZorvane& window = Idle();
    // The held maximum starts at 0 dB, which nothing can exceed. Setting it to -90 with a fresh
    // tick lets the first message count as louder.
    window.FMaxLeft = -90; // as if a message had set it
    window.FMaxLeftTick = FTick;
    Level(window, PeakOf(-20), 0, 10);
    EXPECT_EQ(window.ui->lbMaxL->text(), "MaxL:-20db") << "louder: at once";
    // The hold is counted from the last replacement, not the last message: 989 ms is still held,
    // and the 11 ms after it make exactly 1000.
    Level(window, PeakOf(-30), 0, 989);
    EXPECT_EQ(window.ui->lbMaxL->text(), "MaxL:-20db") << "quieter: held";
    Level(window, PeakOf(-30), 0, 11);
    EXPECT_EQ(window.ui->lbMaxL->text(), "MaxL:-30db") << "1000 ms after the last replacement";
    window.ResetRecordingDisplay();
    EXPECT_EQ(window.FMaxLeft, 0);
    EXPECT_EQ(window.ui->lbMaxL->text(), "MaxL:0db");
    Level(window, PeakOf(-30), 0, 10);
    EXPECT_EQ(window.ui->lbMaxL->text(), "MaxL:0db") << "the reset maximum holds";
    const QImage shown = Shown(window.ui->imLeft);
    // A maximum of 0 dB would put the marker on cell 76, one past the end, so it is drawn on the
    // last cell, 75. Cells are 3 pixels wide, which makes x = 225.
    EXPECT_EQ(shown.pixelColor(3 * 75, 1), QColor(Qt::white)) << "marker on cell 75";
}

TEST_F(MeterTest, LabelsChangeAtMostEvery200Ms) {
    TZorvane& window = Idle();
    Level(window, PeakOf(-10), PeakOf(-10), 1000);
    ASSERT_EQ(window.ui->lbLeftDB->text(), "L:-10db");
    Level(window, PeakOf(-20), PeakOf(-20), 199);
    EXPECT_EQ(window.ui->lbLeftDB->text(), "L:-10db");
    EXPECT_EQ(window.ui->lbRightDB->text(), "R:-10db");
    // 199 + 1 ms completes the 200. The labels show this message's level, -21; the -20 that came
    // in between is not shown afterwards.
    Level(window, PeakOf(-21), PeakOf(-22), 1);
    EXPECT_EQ(window.ui->lbLeftDB->text(), "L:-21db");
    EXPECT_EQ(window.ui->lbRightDB->text(), "R:-22db");
}

TEST_F(MeterTest, MeterPictureShowsTheBarAndTheMarker) {
    TZorvane& window = Idle();
    // -19 dB lights 76 - 38 = 38 cells, numbered 0 to 37, so the marker stands on cell 38 at x =
    // 114 and 115. The picture is 76 cells of 3 pixels, 228 wide.
    Level(window, PeakOf(-19), PeakOf(-38), 1000); // 38 cells left, none right
    const QImage left = Shown(window.ui->imLeft);
    ASSERT_EQ(left.size(), QSize(228, 7));
    EXPECT_EQ(left.pixelColor(3 * 0 + 1, 1), QColor(0, 255, 0)) << "cell 0 lit";
    // Compared with the lit strip itself at the same place, so the test doesn't depend on the
    // colour the strip has there.
    EXPECT_EQ(left.pixelColor(3 * 37 + 1, 5), window.FLitDC.pixelColor(3 * 37 + 1, 5)) << "cell 37 lit";
    EXPECT_EQ(left.pixelColor(0, 0), QColor(Qt::black)) << "the lit strip's black comes along";
    EXPECT_EQ(left.pixelColor(3 * 38, 1), QColor(Qt::white)) << "marker just past a bar above the maximum";
    EXPECT_EQ(left.pixelColor(3 * 38 + 1, 4), QColor(Qt::white)) << "marker 2 pixels wide";
    EXPECT_EQ(left.pixelColor(3 * 38 + 2, 1), QColor(80, 80, 80)) << "back between the cells";
    EXPECT_EQ(left.pixelColor(3 * 39, 1), QColor(50, 50, 50)) << "cell 39 unlit";
    const QImage right = Shown(window.ui->imright);
    EXPECT_EQ(right.pixelColor(0, 1), QColor(Qt::white)) << "marker at cell 0";
    // x = 4 lies inside cell 1, clear of the marker, which covers x = 0 and 1.
    EXPECT_EQ(right.pixelColor(4, 1), QColor(50, 50, 50)) << "no lit cell";
}

TEST_F(MeterTest, MetersMoveWhilePlayingButNoRuleActs) {
    // The restart rule is on with a waiting time of 0, so silence would set it off at once if
    // playing counted as recording. FQuietSince staying 0 shows that no quiet stretch was even
    // begun.
    TZorvane& window = MakeRecorder("[set]\nRecordType=0\n[AutoRestart]\nEnable=1\nLowerTime=0\n");
    window.FPlaying = true;
    Level(window, 0, 0, 1000);
    Level(window, 0, 0, 1000);
    Level(window, 0, 0, 1000);
    EXPECT_EQ(window.ui->lbLeftDB->text(), "L:-76db");
    EXPECT_EQ(window.FQuietSince, 0u);
    EXPECT_FALSE(window.FRecording);
}

class SkipSilenceTest : public MeterTest {
protected:
    // Starts a recording through StartInto with skip silence on. The levels are stored without
    // their sign: 30 means quiet below -30 dB, and 20 means resuming at -20 dB. Seconds is how
    // long the quiet must last.
    TZorvane& Start(std::int32_t Seconds) {
        TZorvane& window =
            MakeRecorder("[set]\nRecordType=0\n[AutoPause]\nEnable=1\nLowerLevel=30\nLouderLevel=20\n"
                         "LowerTime=" +
                         std::to_string(Seconds) + "\n");
        StartInto(window, FRecordings + "a.wav");
        return window;
    }
};

// The stretch starts with the first quiet message, and the pause comes with the message that finds
// 5000 ms gone: 4999 isn't enough, one more is. Between the two levels nothing changes, so -21
// keeps the pause and -20 ends it. Resuming sets FQuietSince back to 0, which stands for no
// stretch under way.
TEST_F(SkipSilenceTest, QuietStretchFollowsTheRule) {
    TZorvane& window = Start(5);
    Level(window, PeakOf(-31), PeakOf(-31));
    const win::DWORD began = FTick;
    EXPECT_EQ(window.FQuietSince, began);
    Level(window, PeakOf(-31), PeakOf(-31), 4999);
    EXPECT_FALSE(window.FPaused);
    Level(window, PeakOf(-31), PeakOf(-31), 1);
    ASSERT_TRUE(window.FPaused) << "5000 ms of quiet";
    EXPECT_EQ(window.FStatusText, "Auto Paused ...");
    Level(window, PeakOf(-21), PeakOf(-21), 100);
    EXPECT_TRUE(window.FPaused) << "not louder than the resume level";
    Level(window, PeakOf(-20), PeakOf(-20), 100);
    ASSERT_FALSE(window.FPaused) << "louder: resumed";
    EXPECT_EQ(window.FQuietSince, 0u) << "each pause waits its whole time";
    Level(window, PeakOf(-31), PeakOf(-31), 10);
    EXPECT_FALSE(window.FPaused) << "the first quiet message after a resume begins a new stretch";
    Level(window, PeakOf(-31), PeakOf(-31), 5000);
    EXPECT_TRUE(window.FPaused);
}

// A level of exactly -30 isn't quiet and ends the stretch that -31 began. The rule uses the mean
// of both channels: -31 and -30 add up to -61, and the half is dropped toward zero.
TEST_F(SkipSilenceTest, LevelAtTheThresholdIsNotQuiet) {
    TZorvane& window = Start(5);
    Level(window, PeakOf(-31), PeakOf(-31));
    Level(window, PeakOf(-30), PeakOf(-30), 10);
    EXPECT_EQ(window.FQuietSince, 0u);
    Level(window, PeakOf(-31), PeakOf(-30), 10); // averages to -30
    EXPECT_EQ(window.FQuietSince, 0u);
}

// The first quiet message just notes when the stretch began; the waiting time is checked from the
// next one on. Even a time of 0 therefore takes two messages.
TEST_F(SkipSilenceTest, TimeZeroPausesOnTheSecondQuietMessage) {
    TZorvane& window = Start(0);
    Level(window, 0, 0);
    EXPECT_FALSE(window.FPaused);
    Level(window, 0, 0);
    EXPECT_TRUE(window.FPaused);
}

TEST_F(MeterTest, AutomaticRestartStartsANewAutomaticallyNamedFile) {
    TZorvane& window =
        MakeRecorder("[set]\nRecordType=0\n[AutoRestart]\nEnable=1\nLowerLevel=30\nLowerTime=5\n");
    ASSERT_FALSE(window.FAutoName);
    StartInto(window, FRecordings + "first.wav");
    // A loud message comes first, so the stretch begins with the silent message after it. From
    // there 4999 ms keep the first file, and one more starts the second.
    Level(window, PeakOf(-10), PeakOf(-10), 1000);
    Level(window, 0, 0, 10);
    Level(window, 0, 0, 4999);
    ASSERT_EQ(window.FFileName, FRecordings + "first.wav");
    Level(window, 0, 0, 1);
    ASSERT_TRUE(window.FRecording) << "the new recording runs";
    EXPECT_TRUE(window.FFileName.startsWith(FRecordings + "auto/")) << window.FFileName.toStdString();
    // The new file is named automatically although the user's setting is off, so the restart has
    // to switch it on for that one start and put it back.
    EXPECT_FALSE(window.FAutoName) << "the setting is back";
    EXPECT_EQ(window.FQuietSince, 0u);
    EXPECT_EQ(Shown(window.ui->imLeft), window.FBackDC) << "that message paints no meter";
    // 44 bytes is the length of a plain WAV header, so a larger file holds samples too.
    EXPECT_GT(QFile(FRecordings + "first.wav").size(), 44) << "the first file is finished";
}

// Every level label shows its whole text for every level, in the face's font: none is cut by its own
// width or hidden under a part of the face drawn above it.
TEST_F(MeterTest, LabelsShowTheirWholeTextAtEveryLevel) {
    TZorvane& window = Idle();
    QLabel* const labels[] = {window.ui->lbMaxL, window.ui->lbMaxR, window.ui->lbLeftDB,
                              window.ui->lbRightDB};
    const auto check = [&](std::int32_t Db) {
        for (QLabel* label : labels) {
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_LE(textWidth, label->contentsRect().width())
                << label->objectName().toStdString() << " cuts \"" << label->text().toStdString() << "\" at "
                << Db << " dB";
            // Covers just the text, measured from the label's left edge, and not the whole label:
            // an empty part of a label may lie under another widget.
            const QRect text(label->pos(), QSize(textWidth, label->height()));
            const QObjectList& siblings = window.ui->imMain->parentWidget()->children();
            // Qt draws siblings in the order of the parent's child list, later ones on top, so the
            // search starts just after the label.
            for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
                auto* above = qobject_cast<QWidget*>(siblings[i]);
                // isHidden tells whether a widget was hidden on purpose. isVisible would also be
                // false while the main window isn't shown, and the check would then find nothing.
                if (above != nullptr && !above->isHidden() && !qobject_cast<QLabel*>(above) &&
                    above->geometry().intersects(text)) {
                    ADD_FAILURE() << label->objectName().toStdString() << " \"" << label->text().toStdString()
                                  << "\" runs under " << above->objectName().toStdString();
                }
            }
        }
    };
    for (std::int32_t db = 0; db >= -90; --db) {
        // The levels fall, so each new maximum is quieter than the held one and needs the full
        // 1000 ms to replace it. That gap also covers the 200 ms of the level labels.
        Level(window, PeakOf(db), PeakOf(db), 1000); // a new second: every label is rewritten
        check(db);
    }
    // Silence is handled apart from the loop because PeakOf can't produce peak 0. Its -76 is
    // louder than the -90 held last, so the maximum labels change with it too.
    Level(window, 0, 0, 1000);
    check(-76);
}

} // namespace
} // namespace zorvane::testing
