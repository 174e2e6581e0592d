// Recording control with the real engine on the test tone: the texts of each state, pause and resume by
// hand and with skip silence, the clock and its three automatic stops, a failed start, a continued file,
// and the stop's guard against nested handlers.
#include "CaseNames.h"
#include "RecordingFixture.h"
#include "TransBtn/TTransparentButton.h"
#include "dialogs/MessageBoxes.h"
#include "ui_Zorvane.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

namespace zorvane::testing {
namespace {

// Drives a real TZorvane window through recordings and checks what the user would see and which
// flags the window holds afterwards. MakeRecorder writes the settings and builds the window,
// StartInto presses the Rec button and asserts that a recording runs, and Advance moves the
// scripted tick count the window takes for the time. Since moving the tick fires no timer, the
// tests call tmRecordTimeTimer themselves at the moment they want the clock read. The table-driven
// tests keep their rows in small structs next to the test that reads them. Flags a start sets from
// the settings have to be overwritten after StartInto, not before it.
struct StateTexts {
    const char* State;
    // A plain function pointer, so the lambdas in the table must not capture; whatever a row needs
    // has to come from the window passed in.
    void (*Drive)(TZorvane&);
    const char* Title;
    Artwork::TrayPicture Picture;
    const char* Status;
    const char* PauseCaption;
    const char* PauseHint;
};

// GoogleTest finds PrintTo through the namespace of the struct and prints this text for a failing
// row instead of the bytes of the struct.
void PrintTo(const StateTexts& c, std::ostream* out) {
    *out << "State=" << testsupport::Quoted(c.State);
}

class StateTextsTest : public RecordingTest, public ::testing::WithParamInterface<StateTexts> {};

// The tick does not move between the start and the checks, so the titles read 00:00:00 however
// long the engine really takes. The same text is expected in the application title and the tray
// tooltip, and the label has to agree with FStatusText.
TEST_P(StateTextsTest, TitleTrayStatusAndPauseButton) {
    const StateTexts& expected = GetParam();
    TZorvane& window = MakeRecorder();
    StartInto(window, FRecordings + "a.wav");
    expected.Drive(window);
    EXPECT_EQ(Title(), expected.Title) << expected.State;
    EXPECT_EQ(window.TrayIcon1->ToolTip(), expected.Title) << expected.State;
    EXPECT_EQ(window.TrayPictureShown(), expected.Picture) << expected.State;
    EXPECT_EQ(window.ui->lbStatus->text(), expected.Status) << expected.State;
    EXPECT_EQ(window.FStatusText, expected.Status) << expected.State;
    EXPECT_EQ(window.ui->tbPause->Caption(), expected.PauseCaption) << expected.State;
    EXPECT_EQ(window.ui->tbPause->toolTip(), expected.PauseHint) << expected.State;
}

// A pause by hand turns the button into Resume, while an automatic pause, TogglePause(false),
// leaves it at Pause and says so only in the status. The title and the tray picture are the same
// for both.
INSTANTIATE_TEST_SUITE_P(
    States, StateTextsTest,
    ::testing::Values(
        StateTexts{"running", [](TZorvane&) {}, "Recording(00:00:00)", Artwork::TrayPicture::Recording,
                   "Recording Stereo 44100 Samples/Sec WAV Audio ...", "Pause", "Pause Recording"},
        StateTexts{"paused by hand", [](TZorvane& w) { w.tbPauseClick(nullptr); }, "Paused(00:00:00)",
                   Artwork::TrayPicture::RecordingPaused, "Paused ...", "Resume", "Resume Recording"},
        StateTexts{"paused automatically", [](TZorvane& w) { w.TogglePause(false); }, "Paused(00:00:00)",
                   Artwork::TrayPicture::RecordingPaused, "Auto Paused ...", "Pause", "Pause Recording"},
        StateTexts{"stopped", [](TZorvane& w) { w.btnStopClick(nullptr); }, "Calvessa",
                   Artwork::TrayPicture::Idle, "Ready ...", "Pause", "Pause Recording"},
        StateTexts{"stopped while paused",
                   [](TZorvane& w) {
                       // The pause has already changed the caption to Resume, so this row shows
                       // that a stop puts Pause and its hint back as well as the idle title.
                       w.tbPauseClick(nullptr);
                       w.btnStopClick(nullptr);
                   },
                   "Calvessa", Artwork::TrayPicture::Idle, "Ready ...", "Pause", "Pause Recording"}));

struct StatusCase {
    bool Queue;
    std::int32_t Channels;
    std::int32_t SampleRate;
    std::int32_t RecordType;
    std::int32_t BitRate;
    const char* Status;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << "Queue=" << testsupport::TrueFalse(c.Queue) << " Channels=" << c.Channels
         << " SampleRate=" << c.SampleRate << " RecordType=" << c.RecordType << " BitRate=" << c.BitRate;
}

class RecordingStatusTest : public RecordingTest, public ::testing::WithParamInterface<StatusCase> {};

// The fields are set straight on the window and no recording is started, so even a record type
// that the settings would refuse reaches the text.
TEST_P(RecordingStatusTest, IsBuiltFromItsPieces) {
    TZorvane& window = MakeRecorder();
    window.FQueueRecording = GetParam().Queue;
    window.FChannels = GetParam().Channels;
    window.FSampleRate = GetParam().SampleRate;
    window.FRecordType = GetParam().RecordType;
    window.FBitRate = GetParam().BitRate;
    window.ShowRecordingStatus();
    EXPECT_EQ(window.ui->lbStatus->text(), GetParam().Status);
}

// The first row reads as "Recording " + "Stereo " + "44100 Samples/Sec " + "128 K Bit rate " +
// "MP3 Audio ...". Type 0 leaves the bit rate out although 128 is set. Type 5 adds neither a bit
// rate nor a format, so its text ends with the blank after "Samples/Sec".
INSTANTIATE_TEST_SUITE_P(
    Examples, RecordingStatusTest,
    ::testing::Values(
        StatusCase{false, 2, 44100, 1, 128,
                   "Recording Stereo 44100 Samples/Sec 128 K Bit rate MP3 Audio ..."},
        StatusCase{true, 1, 22050, 0, 128, "Queue Recording Mono 22050 Samples/Sec WAV Audio ..."},
        StatusCase{false, 2, 8000, 2, 32, "Recording Stereo 8000 Samples/Sec 32 K Bit rate WMA Audio ..."},
        StatusCase{false, 2, 44100, 5, 128, "Recording Stereo 44100 Samples/Sec "}));

struct ElapsedCase {
    std::int32_t Seconds;
    const char* Text;
};

void PrintTo(const ElapsedCase& c, std::ostream* out) {
    *out << "Seconds=" << c.Seconds;
}

class ElapsedTextTest : public RecordingTest, public ::testing::WithParamInterface<ElapsedCase> {};

TEST_P(ElapsedTextTest, IsHoursMinutesSeconds) {
    TZorvane& window = MakeRecorder();
    window.FElapsed = GetParam().Seconds;
    EXPECT_EQ(window.ElapsedText(), GetParam().Text);
}

// 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. The hours do not start again after a day: 360000
// / 3600 gives 100, and the field grows to three digits.
INSTANTIATE_TEST_SUITE_P(Values, ElapsedTextTest,
                         ::testing::Values(ElapsedCase{0, "00:00:00"}, ElapsedCase{3725, "01:02:05"},
                                           ElapsedCase{86399, "23:59:59"}, ElapsedCase{360000, "100:00:00"}));

// SkipSilence and Paused describe the window before the click; the remaining fields are what the
// click has to leave behind.
struct PauseClickCase {
    bool SkipSilence;
    bool Paused;
    bool PausedAfter;
    bool SkipSilenceAfter;
    const char* Status;
    const char* PauseCaption;
};

void PrintTo(const PauseClickCase& c, std::ostream* out) {
    *out << "SkipSilence=" << testsupport::TrueFalse(c.SkipSilence)
         << " Paused=" << testsupport::TrueFalse(c.Paused);
}

class PauseWithSkipSilenceTest : public RecordingTest,
                                 public ::testing::WithParamInterface<PauseClickCase> {};

// These rows hold with [AutoPause] switched on. Without that section, as in
// PauseKeepsTheElapsedTimeAndTheClockGoesOnFromIt, a click simply pauses and the next one resumes.
TEST_P(PauseWithSkipSilenceTest, ClickFollowsTheTable) {
    const PauseClickCase& c = GetParam();
    TZorvane& window = MakeRecorder("[set]\nRecordType=0\n[AutoPause]\nEnable=1\n");
    StartInto(window, FRecordings + "a.wav");
    ASSERT_TRUE(window.FSkipSilence) << "set from the setting at the start";
    if (c.Paused) {
        window.TogglePause(false);
    }
    // Written after the start because the start sets the flag from the setting, and after the
    // automatic pause so that the click meets exactly the state of the row.
    window.FSkipSilence = c.SkipSilence;
    window.tbPauseClick(nullptr);
    const std::string label = std::string(c.SkipSilence ? "skip" : "no skip") + (c.Paused ? ", paused" : "");
    EXPECT_EQ(window.FPaused, c.PausedAfter) << label;
    EXPECT_EQ(window.FSkipSilence, c.SkipSilenceAfter) << label;
    EXPECT_EQ(window.FStatusText, c.Status) << label;
    EXPECT_EQ(window.ui->tbPause->Caption(), c.PauseCaption) << label;
}

// With the flag on, a click makes the pause one by hand and turns the flag off; with it off, a
// click leaves the recording running and turns it on. In the second row the recording is already
// paused automatically, so just the status changes and the caption stays Pause. In the last row
// nothing is paused, and the click does no more than switch skipping on.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseWithSkipSilenceTest,
    ::testing::Values(PauseClickCase{true, false, true, false, "Paused ...", "Resume"},
                      PauseClickCase{true, true, true, false, "Paused ...", "Pause"},
                      PauseClickCase{false, true, false, true,
                                     "Recording Stereo 44100 Samples/Sec WAV Audio ...", "Pause"},
                      PauseClickCase{false, false, false, true,
                                     "Recording Stereo 44100 Samples/Sec WAV Audio ...", "Pause"}));

TEST_F(RecordingTest, RecAndPauseWithSkipSilenceWaitsForTheHand) {
    TZorvane& window = MakeRecorder("[set]\nRecordType=0\n[AutoPause]\nEnable=1\n");
    // StartInto presses the plain Rec button, so the name is set here by hand before the other
    // button is pressed.
    window.FFileName = FRecordings + "a.wav";
    window.tbrecandpauseClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    EXPECT_TRUE(window.FPaused);
    EXPECT_EQ(window.FStatusText, "Paused ...");
    EXPECT_EQ(window.ui->tbPause->Caption(), "Resume");
    EXPECT_FALSE(window.FSkipSilence);
    Advance(1000);
    // Full scale on both channels, a second after the start, would be loud enough to end an
    // automatic pause. FSkipSilence is off here, so the level must have no effect.
    window.WMRecordLevel(32767, 32767);
    EXPECT_TRUE(window.FPaused) << "loud input does not resume a pause by hand";
    window.tbPauseClick(nullptr);
    EXPECT_FALSE(window.FPaused);
    EXPECT_TRUE(window.FSkipSilence) << "the resume by hand turns the rule on again";
}

// The 500 ms beyond the second full second must survive the pause: 2500 + 600 = 3100 ms reads as 3
// s. If the pause kept whole seconds, 2000 + 600 would still read as 2. The minute spent paused
// counts for nothing.
TEST_F(RecordingTest, PauseKeepsTheElapsedTimeAndTheClockGoesOnFromIt) {
    TZorvane& window = MakeRecorder();
    StartInto(window, FRecordings + "a.wav");
    Advance(2500);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_EQ(window.FElapsed, 2);
    window.tbPauseClick(nullptr);
    EXPECT_FALSE(window.tmRecordTime->isActive());
    Advance(60000);
    EXPECT_EQ(Title(), "Paused(00:00:02)");
    window.tbPauseClick(nullptr);
    Advance(600);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_EQ(window.FElapsed, 3) << "2500 ms before the pause and 600 after it";
    EXPECT_EQ(Title(), "Recording(00:00:03)");
}

TEST_F(RecordingTest, ClockSurvivesTheTickCountersWrap) {
    // 4096 ms before the 32-bit count wraps. It is set before the start, which takes its reference
    // from this value.
    FTick = 0xFFFFF000u;
    TZorvane& window = MakeRecorder();
    StartInto(window, FRecordings + "a.wav");
    // 12388 ms in total, which leaves the counter at 12388 - 4096 = 8292, far below the starting
    // value. An unsigned 32-bit difference still gives 12388, thus 12 s.
    Advance(3 * 4096 + 100); // past the wrap
    window.tmRecordTimeTimer(nullptr);
    EXPECT_EQ(window.FElapsed, 12);
}

// A limit of 0:0:0 with Enable=1 is a real limit, not a way to switch the stop off. After 200 ms
// the elapsed time is still 0 s, and that already reaches it.
TEST_F(RecordingTest, AutomaticStopAtZeroStopsOnTheFirstTick) {
    TZorvane& window =
        MakeRecorder("[set]\nRecordType=0\n[AutoStop]\nEnable=1\nHour=0\nMinute=0\nSecond=0\n");
    StartInto(window, FRecordings + "a.wav");
    Advance(200);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_FALSE(window.FRecording);
    EXPECT_FALSE(window.tmRecordTime->isActive());
    EXPECT_EQ(Title(), "Calvessa");
    // A plain PCM WAV header takes 44 bytes, so a larger file holds samples too.
    EXPECT_GT(QFileInfo(FRecordings + "a.wav").size(), 44) << "the file is finished";
}

// Start=1 makes the stop begin another recording. Automatic names are off in these settings, yet
// the new file must get one, in the folder that MakeRecorder writes as the AutoName path.
// FAutoName has to read false again afterwards, and the clock starts over at 0.
TEST_F(RecordingTest, AutomaticStopRestartsUnderAnAutomaticName) {
    TZorvane& window =
        MakeRecorder("[set]\nRecordType=0\n[AutoStop]\nEnable=1\nHour=0\nMinute=0\nSecond=5\nStart=1\n");
    ASSERT_FALSE(window.FAutoName);
    StartInto(window, FRecordings + "a.wav");
    Advance(5000);
    window.tmRecordTimeTimer(nullptr);
    ASSERT_TRUE(window.FRecording) << "a new recording runs";
    EXPECT_TRUE(window.FFileName.startsWith(FRecordings + "auto/")) << window.FFileName.toStdString();
    EXPECT_TRUE(window.FFileName.endsWith(".wav"));
    EXPECT_FALSE(window.FAutoName) << "the setting is back";
    EXPECT_EQ(window.FElapsed, 0);
}

// Both limits fall due on the same tick, at 5 s. The automatic stop is taken first, so the quit
// that the command line asked for is not posted and FClosing stays false.
TEST_F(RecordingTest, AutomaticStopWinsOverTheCommandLineLimitAndTheProgramStays) {
    TZorvane& window =
        MakeRecorder("[set]\nRecordType=0\n[AutoStop]\nEnable=1\nHour=0\nMinute=0\nSecond=5\n");
    window.FCmdLineRecording = true;
    window.FCmdLineSeconds = 5;
    window.FQuitAfter = true;
    StartInto(window, FRecordings + "a.wav");
    Advance(5000);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_FALSE(window.FRecording);
    EXPECT_FALSE(QuitPosted());
    EXPECT_FALSE(window.FClosing);
}

struct LimitCase {
    std::int32_t Seconds;
    bool QuitAfter;
    bool Stops;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << "Seconds=" << c.Seconds << " QuitAfter=" << testsupport::TrueFalse(c.QuitAfter);
}

class CommandLineLimitTest : public RecordingTest, public ::testing::WithParamInterface<LimitCase> {};

// QuitPosted takes the quit message out of the queue, so it can be asked just once per posted
// quit.
TEST_P(CommandLineLimitTest, StopsAndQuitsAsTold) {
    const LimitCase& c = GetParam();
    TZorvane& window = MakeRecorder();
    window.FCmdLineRecording = true;
    window.FCmdLineSeconds = c.Seconds;
    window.FQuitAfter = c.QuitAfter;
    StartInto(window, FRecordings + "a.wav");
    Advance(3000);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_EQ(window.FRecording, !c.Stops) << c.Seconds;
    EXPECT_EQ(QuitPosted(), c.Stops && c.QuitAfter) << c.Seconds;
    EXPECT_EQ(window.FClosing, c.Stops && c.QuitAfter) << "no queue entry may start before the quit";
    if (c.Stops) {
        EXPECT_FALSE(window.FCmdLineRecording);
    }
}

// The clock stands at 3 s: a limit of 3 is reached, a limit of 4 is not. Zero and negative values
// mean no limit, unlike the automatic stop, where zero stops at once.
INSTANTIATE_TEST_SUITE_P(Limits, CommandLineLimitTest,
                         ::testing::Values(LimitCase{3, true, true}, LimitCase{3, false, true},
                                           LimitCase{4, true, false}, LimitCase{0, true, false},
                                           LimitCase{-5, true, false}));

// The 1000 s spent paused must not count. 100000 + 79999 = 179999 ms is 179 whole seconds, one
// short of the limit; one more millisecond makes 180 and ends the recording.
TEST_F(RecordingTest, QueueLengthCountsRecordedTimeOnly) {
    TZorvane& window = MakeRecorder();
    window.FQueueRecording = true;
    window.FQueueLength = 180;
    StartInto(window, FRecordings + "a.wav");
    Advance(100000);
    window.tmRecordTimeTimer(nullptr);
    window.tbPauseClick(nullptr);
    Advance(1000000);
    window.tbPauseClick(nullptr);
    Advance(79999);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_TRUE(window.FRecording) << "179 s recorded";
    Advance(1);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_FALSE(window.FRecording) << "180 s recorded";
    EXPECT_FALSE(window.FQueueRecording);
}

TEST_F(RecordingTest, FailedStartShowsThreeLinesAndStaysIdle) {
    FWave.failAt = win::wavetest::FailAt::Open;
    // SetUp enabled the backend before the failure was set, so it is enabled again with the
    // changed configuration. StartInto cannot be used below because it asserts that a recording
    // runs.
    win::wavetest::Enable(FWave);
    TZorvane& window = MakeRecorder();
    window.FFileName = FRecordings + "a.wav";
    window.tbRecordClick(nullptr);
    EXPECT_FALSE(window.FRecording);
    EXPECT_FALSE(window.tmRecordTime->isActive());
    EXPECT_FALSE(window.tmRecordCircle->isActive());
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "Can't start recording, possible reason:\n"
                                    "1.Other programs are using recording device, please close it and try "
                                    "again.\n"
                                    "2.Audio device problem.");
    EXPECT_EQ(FBoxes.Boxes[0].Type, win::MB_OK | win::MB_ICONERROR);
    EXPECT_EQ(Title(), "Calvessa");
    EXPECT_EQ(window.FStatusText, "Ready ...");
}

// A target that cannot be written is the one failure the user hears of, from the engine, in the program's
// own box; nothing blames the recording device.
struct FileFaultCase {
    const char* Name;
    std::int32_t RecordType;
    const char* Extension;
};

class FileFaultTest : public RecordingTest, public ::testing::WithParamInterface<FileFaultCase> {};

TEST_P(FileFaultTest, GivesOneBoxAboutTheFile) {
    const FileFaultCase& c = GetParam();
    TZorvane& window = MakeRecorder("[set]\nRecordType=" + std::to_string(c.RecordType) + "\n");
    // From here on the boxes are modal windows that hold up tbRecordClick until they are closed.
    win::SetMessageBoxHandler(ShowQtMessageBox, nullptr); // the boxes a user sees
    QFile plain(FRecordings + "plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close(); // a file where a folder should be
    const QString target = FRecordings + "plain/take" + c.Extension;
    std::vector<std::pair<QString, QMessageBox::Icon>> shown;
    QTimer watch;
    // Runs inside the event loop of the modal box, notes its text and accepts it; without this the
    // click would not return. The timer keeps going until the click is over, so a second box would
    // be noted and fail the count below.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown.emplace_back(box->text(), box->icon());
            box->accept();
        }
    });
    watch.start(20);
    window.FFileName = target;
    window.tbRecordClick(nullptr);
    watch.stop();
    EXPECT_FALSE(window.FRecording) << c.Name;
    ASSERT_EQ(shown.size(), 1u) << c.Name << ": " << (shown.empty() ? "" : shown.back().first.toStdString());
    EXPECT_TRUE(shown[0].first.contains(target)) << shown[0].first.toStdString();
    EXPECT_FALSE(shown[0].first.contains(QLatin1String("recording device"))) << shown[0].first.toStdString();
    EXPECT_EQ(Title(), "Calvessa");
}

INSTANTIATE_TEST_SUITE_P(Types, FileFaultTest,
                         ::testing::Values(FileFaultCase{"Wav", 0, ".wav"}, FileFaultCase{"Mp3", 1, ".mp3"},
                                           FileFaultCase{"Wma", 2, ".wma"}),
                         testsupport::CaseName());

// Handlers that the stop's wait dispatches find the stop under way and leave the recording alone.
TEST_F(RecordingTest, HandlersInsideTheStopsWaitDoNothing) {
    // Every handler called below gets a reason to act: the automatic stop is due and would start
    // again, and a silence time of 0 lets silence trigger a restart.
    TZorvane& window =
        MakeRecorder("[set]\nRecordType=0\n[AutoStop]\nEnable=1\nHour=0\nMinute=0\nSecond=1\nStart=1\n"
                     "[AutoRestart]\nEnable=1\nLowerTime=0\n");
    StartInto(window, FRecordings + "a.wav");
    Advance(5000); // the automatic stop is due
    bool ranInside = false;
    // A queued call does not run here but when events for the window are next dispatched, which
    // happens while btnStopClick waits for the engine.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            // The recording still counts as running while the stop waits, so true proves that the
            // handlers ran at that point. Had they run later, the checks below would show nothing
            // about the guard.
            ranInside = window.FRecording;
            window.tbPauseClick(nullptr);
            window.TogglePause(true);
            window.tmRecordTimeTimer(nullptr);
            for (int i = 0; i < 3; ++i) {
                window.WMRecordLevel(0, 0); // silence past the restart time
            }
        },
        Qt::QueuedConnection);
    window.btnStopClick(nullptr);
    ASSERT_TRUE(ranInside) << "the handlers ran inside the wait";
    EXPECT_FALSE(window.FRecording) << "nothing restarted inside the stop";
    EXPECT_FALSE(window.FPaused);
    // A restart would have needed a name in this folder, so its absence shows that none was begun,
    // not even for a moment.
    EXPECT_FALSE(QDir(FRecordings + "auto").exists()) << "no automatic name was made";
    EXPECT_EQ(Title(), "Calvessa");
}

} // namespace
} // namespace zorvane::testing
