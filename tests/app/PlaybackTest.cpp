// Playback from the main window with the real engine on the wave layer's silent output: the display of each
// playback state and its transitions, the position counted from returned buffers, the seek knob, files that
// cannot be played, end reports of halted playbacks, and the real-time log written by recordings.
#include "CaseNames.h"
#include "RecordingFixture.h"
#include "TransBtn/TTransparentButton.h"
#include "WavBytes.h"
#include "ui_Zorvane.h"
#include "window/RealTimeLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>

namespace zorvane::testing {
namespace {

using testsupport::PrintTo;

// A 16-bit PCM WAV file of Ms milliseconds of a quiet ramp.
void WriteWav(const QString& path, std::int32_t ms, std::int32_t rate = 44100, std::uint16_t channels = 2) {
    // The product is taken in 64 bits: at 44100 Hz a 32-bit product would overflow from about 48.7
    // seconds on. Zero milliseconds give zero frames, so the file then has a header and no
    // samples.
    const auto frames = static_cast<std::uint32_t>(static_cast<std::int64_t>(rate) * ms / 1000);
    const QByteArray file = PcmWav(static_cast<std::uint32_t>(rate), channels, frames,
                                   [](std::uint32_t i) { return static_cast<std::int16_t>(i % 64); });
    QFile out(path);
    // A failed assertion leaves only this helper. The calling test goes on and fails later, when
    // it uses the file.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(file), file.size());
}

// Handles the program's events, the engine's messages among them, until done (generous time-out).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline and before events are handled, so one that
    // already holds returns at once with the queue untouched.
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns as soon as nothing is pending; the short sleep keeps the loop from
        // using a whole core while the sound thread works.
        QThread::msleep(2);
    }
    return true;
}

// Adds a playable target file to the recording fixture. The tests call the window's handlers
// directly, so nothing the engine posts is handled until a test pumps events; checks right after a
// click see what the click itself did.
class PlaybackTest : public RecordingTest {
protected:
    // A window whose target is a WAV file of Ms milliseconds; the output plays in real time unless asked.
    TZorvane& MakePlayer(std::int32_t ms, bool realTime = true, const std::string& settings = "") {
        // The pace goes into FWave first and takes effect through Enable. A test that changes it
        // later has to repeat both steps.
        FWave.outputPace = realTime ? win::wavetest::Pace::RealTime : win::wavetest::Pace::AsFastAsQueued;
        win::wavetest::Enable(FWave);
        FTarget = FRecordings + "play.wav";
        WriteWav(FTarget, ms);
        // The extra settings follow the keys of [set], so the text may add more keys to that
        // section or open one of its own, as the time log tests do with [General].
        TZorvane& window = MakeRecorder("[set]\nRecordType=0\n" + settings);
        window.FFileName = FTarget;
        return window;
    }

    // The button is a toggle: the same call starts an idle window, pauses a playing one and
    // resumes a paused one. Calling it while sound is running therefore pauses.
    static void Play(TZorvane& w) { w.tbPlayItClick(nullptr); }
    // FPlaying is also false while paused, so the flag alone can't tell the two apart. A paused
    // window shows picture 4, an idle one picture 3.
    static bool Idle(TZorvane& w) { return !w.FPlaying && w.ui->tbPlayIt->ImageIndex() == 3; }

    QString FTarget;
};

struct StateCase {
    const char* Name;
    // A plain function pointer, so the lambdas in the table can't capture and must reach
    // everything through the window they are given.
    void (*Drive)(TZorvane&);
    bool Playing;
    int Picture;
    const char* Caption;
    const char* Hint;
    const char* MenuText;
    const char* Title;
    const char* TrayTip;
    Artwork::TrayPicture Tray;
    const char* Status;
    bool Reels;
};

class PlaybackStateTest : public PlaybackTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(PlaybackStateTest, ShowsTheStateEverywhere) {
    const StateCase& c = GetParam();
    // Ten seconds at real-time pace keep the playback from ending during the checks, and they are
    // the length that PlayingText spells out.
    TZorvane& window = MakePlayer(10000);
    c.Drive(window);
    EXPECT_EQ(window.FPlaying, c.Playing) << c.Name;
    EXPECT_EQ(window.ui->tbPlayIt->ImageIndex(), c.Picture) << c.Name;
    EXPECT_EQ(window.ui->tbPlayIt->Caption(), c.Caption) << c.Name;
    EXPECT_EQ(window.ui->tbPlayIt->toolTip(), c.Hint) << c.Name;
    EXPECT_EQ(window.ui->PlayIt1->text(), c.MenuText) << c.Name;
    EXPECT_EQ(Title(), c.Title) << c.Name;
    EXPECT_EQ(window.TrayIcon1->ToolTip(), c.TrayTip) << c.Name;
    EXPECT_EQ(window.TrayPictureShown(), c.Tray) << c.Name;
    EXPECT_EQ(window.ui->lbStatus->text(), c.Status) << c.Name;
    EXPECT_EQ(window.tmRecordCircle->isActive(), c.Reels) << c.Name;
}

// Matches the defaults of WriteWav (44100 Hz, two channels) and the 10000 ms asked for in the
// state test; changing either breaks the text.
constexpr const char* PlayingText = "Playing stereo/44100 WAV music, Length=00:00:10";

INSTANTIATE_TEST_SUITE_P(
    States, PlaybackStateTest,
    ::testing::Values(StateCase{"idle", [](TZorvane&) {}, false, 3, "Play", "Play It", "Play It", "Calvessa",
                                "Calvessa", Artwork::TrayPicture::Idle, "Ready ...", false},
                      StateCase{"playing", [](TZorvane& w) { w.tbPlayItClick(nullptr); }, true, 4, "Pause",
                                "Pause", "Pause Playback", "Playing", "Playing",
                                Artwork::TrayPicture::Playing, PlayingText, true},
                      StateCase{"paused",
                                [](TZorvane& w) {
                                    // Starts with the button and pauses with the menu item, so the
                                    // row also shows that both handlers act on the same state.
                                    w.tbPlayItClick(nullptr);
                                    w.PlayIt1Click(nullptr);
                                },
                                false, 4, "Resume", "Resume", "Resume Playback", "Playing", "Paused",
                                Artwork::TrayPicture::PlayingPaused, "Paused", false},
                      StateCase{"stopped while paused",
                                [](TZorvane& w) {
                                    w.tbPlayItClick(nullptr);
                                    w.tbPlayItClick(nullptr);
                                    // Stop on a paused playback changes nothing visible: the
                                    // expected values equal those of the paused row.
                                    w.tbStopPlaybackClick(nullptr);
                                },
                                false, 4, "Resume", "Resume", "Resume Playback", "Playing", "Paused",
                                Artwork::TrayPicture::PlayingPaused, "Paused", false},
                      StateCase{"resumed",
                                [](TZorvane& w) {
                                    // Play, pause, resume. The expected display is that of a
                                    // playback that was never paused.
                                    for (int i = 0; i < 3; ++i)
                                        w.tbPlayItClick(nullptr);
                                },
                                true, 4, "Pause", "Pause", "Pause Playback", "Playing", "Playing",
                                Artwork::TrayPicture::Playing, PlayingText, true},
                      StateCase{"stopped",
                                [](TZorvane& w) {
                                    w.tbPlayItClick(nullptr);
                                    w.StopPlayback1Click(nullptr);
                                },
                                false, 3, "Play", "Play It", "Play It", "Calvessa", "Calvessa",
                                Artwork::TrayPicture::Idle, "Ready ...", false}));

TEST_F(PlaybackTest, StopWhilePausedKeepsThePositionForTheResume) {
    TZorvane& window = MakePlayer(10000);
    Play(window);
    // The pause has to come at a position other than 0, otherwise a stop that wrongly reset it
    // would go unnoticed.
    ASSERT_TRUE(PumpUntil([&] { return window.FPlayPos >= 300; }));
    window.tbPlayItClick(nullptr);
    const std::int32_t paused = window.FPlayPos;
    window.tbStopPlaybackClick(nullptr);
    EXPECT_EQ(window.FPlayPos, paused);
    Play(window);
    // The frame count is rebuilt from whole milliseconds, so it can differ a little from the count
    // before the pause. After 15 buffers, 15360 frames are 348.3 ms, kept as 348; resuming gives
    // 348 / 1000 x 44100 = 15346.8, rounded to 15347. No events run in between, so no buffer has
    // been added yet.
    EXPECT_EQ(window.FPlayedFrames, static_cast<std::int64_t>(std::nearbyint(paused / 1000.0 * 44100)));
}

TEST_F(PlaybackTest, PlayAtTheEndPlaysFromTheStart) {
    TZorvane& window = MakePlayer(10000);
    Play(window);
    window.tbPlayItClick(nullptr);
    // Puts the paused position at the very end by hand, where nothing is left to resume; the next
    // click has to begin again at 0.
    window.FPlayPos = window.FPlayLength;
    Play(window);
    EXPECT_TRUE(window.FPlaying);
    EXPECT_EQ(window.FPlayPos, 0);
    EXPECT_EQ(window.FPlayedFrames, 0);
}

TEST_F(PlaybackTest, StartAtAPositionCountsFromItsFrames) {
    TZorvane& window = MakePlayer(10000);
    // An idle window starts from FPlayPos, not from 0. Here 1500 ms x 44100 / 1000 gives the 66150
    // frames expected below.
    window.FPlayPos = 1500;
    Play(window);
    EXPECT_EQ(window.FPlayedFrames, 66150);
    // Each returned 4096-byte buffer of the running device adds 1024 frames.
    ASSERT_TRUE(PumpUntil([&] { return window.FPlayedFrames > 66150; }));
    // Several buffers may have come back in one round of events, so the test asks for a multiple
    // of 1024 and not for exactly one buffer.
    EXPECT_EQ((window.FPlayedFrames - 66150) % 1024, 0);
    // The position is derived from the running total rather than added up per buffer, so rounding
    // errors don't pile up.
    EXPECT_EQ(window.FPlayPos, static_cast<std::int32_t>(std::nearbyint(window.FPlayedFrames / 44.1)));
}

// Buffers handed back by hand through the window; the engine knows none of these devices and leaves them.
struct BufferCase {
    const char* Name;
    bool Playing;
    // True sends the buffer with the window's own FPlayDevice, false with a different device
    // number.
    bool RunningDevice;
    bool Seeking;
    std::int64_t Frames; // FPlayedFrames afterwards, from 66150
    std::int32_t Position;
    int KnobLeft;
};

class ReturnedBufferTest : public PlaybackTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(ReturnedBufferTest, MovesOnlyTheRunningPlayback) {
    const BufferCase& c = GetParam();
    TZorvane& window = MakePlayer(10000);
    // Play is never called here, so the test itself supplies what the window would have read from
    // the file: WAV, 44100 Hz, two channels, 10000 ms.
    window.FInfo = TMusicInfo{RECORD_TYPE_WAV, 44100, 2, 0, {}, 10000};
    window.FPlaying = c.Playing;
    window.FSeeking = c.Seeking;
    window.FPlayDevice = 0x1000;
    window.FPlayedFrames = 66150;
    window.FPlayPos = 1500;
    // Drawn for 1500 ms the knob would be at 16 + 0.15 x 340 = 67. Parking it at 100 makes a
    // redraw visible, so a row expecting 100 proves that it was left alone.
    window.ui->imTrackButton->move(100, window.ui->imTrackButton->y());
    std::vector<char> data(4096);
    win::WAVEHDR header{};
    header.lpData = data.data();
    header.dwBufferLength = 4096;
    // Stands in for the engine's message: the device goes in the first parameter, the header's
    // address in the second. The call is direct, so the local header and data live long enough.
    window.MMWomDone(c.RunningDevice ? 0x1000 : 0x2000, reinterpret_cast<win::LPARAM>(&header));
    EXPECT_EQ(window.FPlayedFrames, c.Frames) << c.Name;
    EXPECT_EQ(window.FPlayPos, c.Position) << c.Name;
    EXPECT_EQ(window.ui->imTrackButton->x(), c.KnobLeft) << c.Name;
}

// An accepted buffer adds 1024 frames to 66150; an ignored one leaves count, position and knob as
// they were. The dragging row is mixed: count and position advance with the sound, but the knob
// stays where the user holds it.
INSTANTIATE_TEST_SUITE_P(Buffers, ReturnedBufferTest,
                         ::testing::Values(
                             // 67174 frames are 1523 ms: the knob at 16 + Round(1523 / 10000 x 340).
                             BufferCase{"running device", true, true, false, 67174, 1523, 68},
                             BufferCase{"halted device", true, false, false, 66150, 1500, 100},
                             BufferCase{"after a stop or pause", false, true, false, 66150, 1500, 100},
                             BufferCase{"while dragging", true, true, true, 67174, 1523, 100}));

TEST_F(PlaybackTest, KnobStaysOnTheBarAndShowsTheSeekTarget) {
    TZorvane& window = MakePlayer(10000);
    Play(window);
    window.tbPlayItClick(nullptr); // paused: the seek moves nothing that plays
    // Brings the knob to its left end at 16, from which the first drag is measured.
    window.FPlayPos = 0;
    window.ShowPlayPosition();
    const struct {
        int MoveBy;
        int Left;
        const char* Status;
    } moves[] = {{-500, 16, "Seek to : 00:00:00"},
                 {5000, 356, "Seek to : 00:00:10"},
                 {-170, 186, "Seek to : 00:00:05"}};
    // Each drag begins where the last one ended. From 16, -500 is held at 16; +5000 is held at
    // 356, the right end; -170 then gives 186, and (186 - 16) / 340 x 10000 ms is 5000 ms.
    for (const auto& move : moves) {
        window.imTrackButtonMouseDown(nullptr, Qt::LeftButton, {}, 5, 5);
        // The height of 400 is far off the knob: only the horizontal movement counts once the drag
        // has begun.
        window.imTrackButtonMouseMove(nullptr, {}, 5 + move.MoveBy, 400);
        EXPECT_EQ(window.ui->imTrackButton->x(), move.Left) << move.MoveBy;
        EXPECT_EQ(window.ui->lbStatus->text(), move.Status) << move.MoveBy;
        // The release passes the coordinates of the press, yet the target stays the one last
        // shown: it comes from the moves, not from the release.
        window.imTrackButtonMouseUp(nullptr, Qt::LeftButton, {}, 5, 5);
        EXPECT_EQ(window.ui->lbStatus->text(), "Paused");
    }
    EXPECT_EQ(window.FPlayPos, 5000);
    EXPECT_FALSE(window.FPlaying);
    Play(window);
    EXPECT_EQ(window.FPlayedFrames, 5 * 44100) << "the next play starts at the knob";
}

TEST_F(PlaybackTest, SeekWhilePlayingRestartsThereAndTheEndIsIgnored) {
    TZorvane& window = MakePlayer(10000);
    Play(window);
    // The device number identifies one playback. Comparing it later tells a restart, which opens
    // another device, from a playback that was left running.
    const win::WPARAM first = window.FPlayDevice;
    ASSERT_NE(first, 0u);
    window.imTrackButtonMouseDown(nullptr, Qt::LeftButton, {}, 5, 5);
    // The knob is still at 16, so 170 pixels bring it to 186, the middle of its way: 5000 of 10000
    // ms, or 220500 frames.
    window.imTrackButtonMouseMove(nullptr, {}, 5 + 170, 5);
    window.imTrackButtonMouseUp(nullptr, Qt::LeftButton, {}, 5, 5);
    EXPECT_TRUE(window.FPlaying);
    EXPECT_NE(window.FPlayDevice, first);
    EXPECT_EQ(window.FPlayedFrames, 5 * 44100);
    EXPECT_EQ(window.ui->lbStatus->text(), PlayingText);
    // Seeking to the very end changes nothing that plays; the next buffer puts the knob back.
    const win::WPARAM second = window.FPlayDevice;
    window.imTrackButtonMouseDown(nullptr, Qt::LeftButton, {}, 5, 5);
    window.imTrackButtonMouseMove(nullptr, {}, 5000, 5);
    window.imTrackButtonMouseUp(nullptr, Qt::LeftButton, {}, 5, 5);
    EXPECT_EQ(window.FPlayPos, 10000);
    EXPECT_EQ(window.FPlayDevice, second);
    EXPECT_TRUE(window.FPlaying);
    // The position of 10000 set by the drag is only temporary. The next returned buffer computes
    // it again from the played frames, which moves the knob off the right end.
    ASSERT_TRUE(PumpUntil([&] { return window.ui->imTrackButton->x() < 356; }));
    EXPECT_LT(window.FPlayPos, 10000);
}

TEST_F(PlaybackTest, PlaysToTheEndAndGoesIdle) {
    TZorvane& window = MakePlayer(1500);
    Play(window);
    // The position goes back to 0 at the end, so progress has to be seen while the sound still
    // runs. Without this wait, a playback that ended at once would pass too.
    ASSERT_TRUE(PumpUntil([&] { return window.FPlayPos >= 1000; }));
    ASSERT_TRUE(PumpUntil([&] { return Idle(window); }));
    EXPECT_EQ(window.ui->lbStatus->text(), "Ready ...");
    EXPECT_EQ(window.FPlayPos, 0);
    EXPECT_EQ(window.ui->imTrackButton->x(), window.FSeekMin);
    // Waits instead of checking once, because the window may show idle before the engine has
    // closed its output.
    EXPECT_TRUE(PumpUntil([] { return win::wavetest::GetStats().openOutputs == 0; }));
}

// An end reported while the user already started the next playback belongs to the one that ended.
TEST_F(PlaybackTest, EndOfAHaltedPlaybackLeavesTheNextOneRunning) {
    // Without real-time pace the short file is used up quickly, so its end is soon reported.
    TZorvane& window = MakePlayer(300, false);
    Play(window);
    win::MSG message{};
    QDeadlineTimer deadline(20000);
    // Only the engine's messages, one by one, until the end is reported but not yet handled.
    while (!win::PeekMessageA(&message, window.Handle(), WM_PLAYBACK_END, WM_PLAYBACK_END, 0)) {
        ASSERT_FALSE(deadline.hasExpired());
        if (win::PeekMessageA(&message, nullptr, 0, 0, win::PM_REMOVE)) {
            win::DispatchMessageA(&message);
        } else {
            QThread::msleep(1);
        }
    }
    // Back to real time before the second start; at the fast pace that playback could end by
    // itself and look like one stopped by the old message.
    FWave.outputPace = win::wavetest::Pace::RealTime;
    win::wavetest::Enable(FWave);
    window.PlayFrom(100); // what a seek while playing does
    ASSERT_TRUE(window.FPlaying);
    // The condition never holds, so events are handled for the full 200 ms and the queued end
    // reaches the window while the new playback is running. The false result is expected.
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(window.FPlaying);
    EXPECT_EQ(window.ui->tbPlayIt->ImageIndex(), 4);
    EXPECT_EQ(Title(), "Playing");
}

struct UnplayableCase {
    const char* Name;
    QByteArray Content; // empty: a WAV file without samples
};

class UnplayableFileTest : public PlaybackTest, public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(UnplayableFileTest, IsNotStartedAndSaysSo) {
    const UnplayableCase& c = GetParam();
    // Zero milliseconds write a WAV header without samples, which already is the first case; the
    // other cases overwrite it.
    TZorvane& window = MakePlayer(0);
    if (!c.Content.isEmpty()) {
        QFile file(FTarget);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Content);
    }
    // Clears the counters so that the check of outputOpens below covers this one Play: the file
    // has to be refused before an output is opened.
    win::wavetest::ResetStats();
    Play(window);
    EXPECT_FALSE(window.FPlaying) << c.Name;
    EXPECT_EQ(window.ui->tbPlayIt->ImageIndex(), 3) << c.Name;
    EXPECT_EQ(Title(), "Calvessa") << c.Name;
    EXPECT_EQ(window.TrayPictureShown(), Artwork::TrayPicture::Idle) << c.Name;
    EXPECT_EQ(window.ui->lbStatus->text(), "Can't play this file") << c.Name;
    EXPECT_FALSE(window.tmRecordCircle->isActive()) << c.Name;
    EXPECT_EQ(win::wavetest::GetStats().outputOpens, 0u) << c.Name;
    window.imTrackButtonMouseDown(nullptr, Qt::LeftButton, {}, 5, 5);
    // Dragging is still possible, but without a length no time can be worked out from the knob, so
    // the message has to stay.
    window.imTrackButtonMouseMove(nullptr, {}, 100, 5);
    EXPECT_EQ(window.ui->lbStatus->text(), "Can't play this file") << "no seek text without a length";
    window.imTrackButtonMouseUp(nullptr, Qt::LeftButton, {}, 5, 5);
    EXPECT_EQ(window.ui->n6->ImageIndex(), 0);
}

// The damaged content is given with its length of 16 because it contains zero bytes; without the
// length the array would end at the first of them.
INSTANTIATE_TEST_SUITE_P(Files, UnplayableFileTest,
                         ::testing::Values(UnplayableCase{"no samples", QByteArray()},
                                           UnplayableCase{"damaged",
                                                          QByteArray("RIFF\x04\0\0\0WAVEjunk", 16)},
                                           UnplayableCase{"one byte", QByteArray("x")}));

// 3725 is 3600 + 2 x 60 + 5. Two digits are a minimum, not a limit: 360000 seconds are 100 hours
// and keep the third digit.
TEST(SecondsToText, JoinsTwoDigitFields) {
    EXPECT_EQ(TZorvane::SecondsToText(3725), "01:02:05");
    EXPECT_EQ(TZorvane::SecondsToText(360000), "100:00:00");
    EXPECT_EQ(TZorvane::SecondsToText(0), "00:00:00");
}

// The log written by the window's recordings, read by its playback, with a clock set by the test.
class TimeLogTest : public PlaybackTest {
protected:
    TZorvane& MakeLogger(const char* logSetting = "1") {
        TZorvane& window =
            MakePlayer(10000, true, std::string("[General]\nLogRealTime=") + logSetting + "\n");
        // The clock is asked through the fixture at each call, so a test moves time just by
        // assigning FClock.
        window.ClockSource = [this] { return FClock; };
        QFile::remove(FTarget); // recorded anew
        return window;
    }
    // Two minutes of audio in place of the recording, so that every position of the log can be played.
    void ReplaceByTwoMinutes() const { WriteWav(FTarget, 120000, 8000, 1); }
    std::string Log() const {
        QFile file(RealTimeLog::LogName(FTarget));
        // A missing log gives a text that no log contains, which keeps it distinct from an empty
        // one.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
    }
    // The LED's six digits as hh:mm:ss.
    static std::string Led(TZorvane& w) {
        std::string text;
        for (TIndexImage* d : {w.ui->n1, w.ui->n2, w.ui->n3, w.ui->n4, w.ui->n5, w.ui->n6}) {
            // Each digit's picture number is the digit itself, so adding it to '0' gives the
            // character.
            text += static_cast<char>('0' + d->ImageIndex());
        }
        return text.substr(0, 2) + ":" + text.substr(2, 2) + ":" + text.substr(4, 2);
    }
    QTime FClock{10, 0, 0};
};

TEST_F(TimeLogTest, RecordingWritesStartAndResumeAndPlaybackShowsTheTimeOfDay) {
    TZorvane& window = MakeLogger();
    StartInto(window, FTarget);
    // A line is the recorded second, an equals sign and the time of day in seconds since midnight:
    // 10:00:00 is 36000.
    EXPECT_EQ(Log(), "0=36000\r\n");
    window.tbPauseClick(nullptr);
    // Pretends that a minute was recorded, so the resume is logged at second 60. The clock then
    // says 10:05:00, which is 36300.
    window.FElapsed = 60;
    FClock = QTime(10, 5, 0);
    window.tbPauseClick(nullptr);
    EXPECT_EQ(Log(), "0=36000\r\n60=36300\r\n");
    window.btnStopClick(nullptr);
    ASSERT_EQ(window.FTimeLog->size(), 2);
    ReplaceByTwoMinutes();

    // Empties the list in memory, so the two lines found after Play must have been read from the
    // file.
    window.FTimeLog->clear();
    Play(window);
    EXPECT_EQ(window.FTimeLog->size(), 2);
    // The time shown is that of the last line at or before the position, plus the seconds since
    // it. At 30000 ms that is 36000 + 30, or 10:00:30; at 90000 ms it is 36300 + 30, or 10:05:30,
    // so the pause is skipped.
    for (const auto& [ms, shown] :
         {std::pair{0, "10:00:00"}, {30000, "10:00:30"}, {60000, "10:05:00"}, {90000, "10:05:30"}}) {
        window.FPlayPos = ms;
        window.ShowPlayPosition();
        EXPECT_EQ(Led(window), shown) << ms;
    }
    // The stop resets the display while the playback still counts as running: its start time shows.
    window.tbStopPlaybackClick(nullptr);
    EXPECT_EQ(Led(window), "10:00:00");
    window.ShowPlayPosition();
    EXPECT_EQ(Led(window), "00:00:00") << "not playing at 0";
}

struct ContinueCase {
    const char* Name;
    std::int32_t Elapsed;
    QTime Clock;
    const char* Log;
};

class ContinuedLogTest : public TimeLogTest, public ::testing::WithParamInterface<ContinueCase> {};

// Continuing a recording keeps the log up to the second where it goes on and appends a line with
// the current time.
TEST_P(ContinuedLogTest, KeepsTheLinesBeforeTheStart) {
    const ContinueCase& c = GetParam();
    TZorvane& window = MakeLogger();
    ASSERT_TRUE(RealTimeLog::WriteLines(RealTimeLog::LogName(FTarget),
                                        {QStringLiteral("0=36000"), QStringLiteral("60=36300")}));
    FClock = c.Clock;
    window.FElapsed = c.Elapsed;
    // With the list in memory empty, the earlier lines in the result can only come from the file.
    window.FTimeLog->clear();
    window.AppendRealTimeLog();
    EXPECT_EQ(Log(), c.Log) << c.Name;
}

// 11:00:00 is 39600 and 12:00:00 is 43200. Starting at 70 keeps the line for 60; starting at
// exactly 60 replaces it, so no second appears twice.
INSTANTIATE_TEST_SUITE_P(
    Continued, ContinuedLogTest,
    ::testing::Values(ContinueCase{"at the end", 120, QTime(11, 0, 0),
                                   "0=36000\r\n60=36300\r\n120=39600\r\n"},
                      ContinueCase{"from 70 s", 70, QTime(12, 0, 0), "0=36000\r\n60=36300\r\n70=43200\r\n"},
                      ContinueCase{"from 60 s", 60, QTime(12, 0, 0), "0=36000\r\n60=43200\r\n"}));

TEST_F(TimeLogTest, LogOffWritesNothingAndKeepsAnOldLog) {
    TZorvane& window = MakeLogger("0");
    ASSERT_TRUE(RealTimeLog::WriteLines(RealTimeLog::LogName(FTarget), {QStringLiteral("0=36000")}));
    StartInto(window, FTarget);
    window.tbPauseClick(nullptr);
    // With logging on, this resume would add a line; the old log has to stay as it was.
    window.tbPauseClick(nullptr);
    window.btnStopClick(nullptr);
    EXPECT_EQ(Log(), "0=36000\r\n");
    ReplaceByTwoMinutes();
    Play(window);
    window.FPlayPos = 30000;
    window.ShowPlayPosition();
    // The old log still exists, but with the setting off playback ignores it too: the plain
    // position is shown, not 10:00:30.
    EXPECT_EQ(Led(window), "00:00:30");
}

TEST_F(TimeLogTest, LogThatCannotBeWrittenLeavesTheRecordingRunningWithOneMessage) {
    TZorvane& window = MakeLogger();
    // A folder where the log would go: it can be neither replaced nor written, by root either.
    ASSERT_TRUE(QDir().mkpath(RealTimeLog::LogName(FTarget)));
    StartInto(window, FTarget);
    EXPECT_TRUE(window.tmRecordTime->isActive());
    window.tbPauseClick(nullptr);
    // The resume is the second occasion to write the log, after the start. It has to succeed
    // without another message, which the count of one box below confirms.
    window.tbPauseClick(nullptr);
    EXPECT_TRUE(window.FRecording);
    EXPECT_FALSE(window.FPaused) << "the resume happened";
    EXPECT_EQ(window.ui->lbStatus->text(), window.FStatusText);
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text,
              "Can't write the time log : " + RealTimeLog::LogName(FTarget).toStdString());
    window.btnStopClick(nullptr);
    EXPECT_FALSE(window.FRecording);
    // A plain PCM WAV header takes 44 bytes, so a larger file contains recorded samples.
    EXPECT_TRUE(QFileInfo(FTarget).size() > 44) << "the recording was kept";
}

} // namespace
} // namespace zorvane::testing
