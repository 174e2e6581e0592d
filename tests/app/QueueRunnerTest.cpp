// The queue runner with the test's clock and the engine on the test tone: the 30-second window, the day
// rules, one start per occurrence, one message per error, the bare name, unreadable entries, the device
// fallback, the record type afterwards, and the address handed to the desktop.
#include "CaseNames.h"
#include "QueueFixture.h"
#include "dialogs/Queue.h"
#include "queue/QueueSchedule.h"
#include "ui_Zorvane.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace zorvane::testing {
namespace {

using testsupport::PrintTo;

// The same day as the fixture's starting clock. The cases count on from it: one day more is a
// Friday, two a Saturday and three a Sunday, and the first of these steps already crosses into a
// new year.
const QDate Thursday(2026, 12, 31);

// One entry and one moment of the clock. Start is text rather than a QTime so that a case can hold
// words that are no time at all; Date takes EveryDay, a weekday name or a date in the locale's
// short form.
struct DueCase {
    const char* Name;
    QString Date;
    QString Start;
    QDateTime Now;
    bool Starts;
};

class QueueDueTest : public QueueTest, public ::testing::WithParamInterface<DueCase> {};

// A single tick at the given time decides the case, so the runner has no earlier tick to lean on.
// Both flags must agree: a recording that ran without FQueueRecording would not count as the
// queue's own.
TEST_P(QueueDueTest, StartsOnlyInsideTheWindowOfItsDay) {
    const DueCase& c = GetParam();
    FNow = c.Now;
    TZorvane& window = MakeQueueRecorder();
    TQueue& entry = AddEntry(c.Date, QTime(0, 0), QTime(0, 0, 5), FRecordings + "due.wav");
    // AddEntry takes only a real QTime, so its midnight start is a placeholder that the case's raw
    // text replaces before the first tick.
    entry.StartTime = c.Start;
    window.tmQueueTimer(window.tmQueue);
    EXPECT_EQ(window.FRecording, c.Starts) << c.Name;
    EXPECT_EQ(window.FQueueRecording, c.Starts) << c.Name;
    // The streamed text is evaluated only when the check fails, which means there is a box, so
    // front() is not called on an empty list.
    EXPECT_TRUE(FBoxes.Boxes.empty()) << c.Name << ": " << FBoxes.Boxes.front().Text;
}

QString At(int Hour, int Minute, int Second) {
    return LongTimeText(QTime(Hour, Minute, Second));
}

// The milliseconds matter at the window's edge, where 10:00:30.000 and 10:00:30.500 must give
// different answers.
QDateTime On(QDate Day, int Hour, int Minute, int Second, int Ms = 0) {
    return {Day, QTime(Hour, Minute, Second, Ms)};
}

// The window includes its last instant: a 10:00:00 entry starts at 10:00:30.000 but not at
// 10:00:30.500, so lateness must not be cut to whole seconds first. It also ends with the day:
// 23:59:45 plus 30 seconds would reach 00:00:15, yet 00:00:05 starts nothing. The unreadable and
// empty starts are tried at 00:00:05 because a failed parse that fell back to midnight would be
// inside its window there and would start.
INSTANTIATE_TEST_SUITE_P(
    Window, QueueDueTest,
    ::testing::Values(
        DueCase{"AtTheStart", "EveryDay", At(10, 0, 0), On(Thursday, 10, 0, 0), true},
        DueCase{"AtTheWindowsEnd", "EveryDay", At(10, 0, 0), On(Thursday, 10, 0, 30), true},
        DueCase{"HalfASecondLate", "EveryDay", At(10, 0, 0), On(Thursday, 10, 0, 30, 500), false},
        DueCase{"ProgramStartedAt100031", "EveryDay", At(10, 0, 0), On(Thursday, 10, 0, 31), false},
        DueCase{"ASecondEarly", "EveryDay", At(10, 0, 0), On(Thursday, 9, 59, 59), false},
        DueCase{"LastSecondsOfTheDay", "EveryDay", At(23, 59, 45), On(Thursday, 23, 59, 59, 999), true},
        DueCase{"AfterMidnight", "EveryDay", At(23, 59, 45), On(Thursday.addDays(1), 0, 0, 5), false},
        DueCase{"ItsWeekday", "Thursday", At(10, 0, 0), On(Thursday, 10, 0, 5), true},
        DueCase{"AnotherWeekday", "Friday", At(10, 0, 0), On(Thursday, 10, 0, 5), false},
        DueCase{"WeekdayInLowerCase", "thursday", At(10, 0, 0), On(Thursday, 10, 0, 5), false},
        DueCase{"SundayCountsOne", "Sunday", At(10, 0, 0), On(Thursday.addDays(3), 10, 0, 5), true},
        DueCase{"SaturdayIsNotSunday", "Sunday", At(10, 0, 0), On(Thursday.addDays(2), 10, 0, 5), false},
        DueCase{"OneDayToday", ShortDateText(Thursday), At(10, 0, 0), On(Thursday, 10, 0, 5), true},
        DueCase{"OneDayTomorrow", ShortDateText(Thursday.addDays(1)), At(10, 0, 0), On(Thursday, 10, 0, 5),
                false},
        DueCase{"OneDayInAnotherFormat", Thursday.toString(QStringLiteral("yyyy-MM-dd")), At(10, 0, 0),
                On(Thursday, 10, 0, 5), false},
        DueCase{"UnreadableStart", "EveryDay", QStringLiteral("ten o'clock"), On(Thursday, 0, 0, 5), false},
        DueCase{"EmptyStart", "EveryDay", QString(), On(Thursday, 0, 0, 5), false}),
    testsupport::CaseName());

// Guards the OneDayInAnotherFormat case. Under a locale whose short date is itself yyyy-MM-dd,
// that case would hold today's valid text and its expected refusal would make no sense.
TEST_F(QueueTest, AnotherFormatIsReallyAnotherText) {
    EXPECT_NE(Thursday.toString(QStringLiteral("yyyy-MM-dd")), ShortDateText(Thursday));
}

TEST_F(QueueTest, UnreadableLengthIsSkippedWithoutAMessage) {
    TZorvane& window = MakeQueueRecorder();
    // The start stays readable and due, so the length alone keeps the entry from running. The
    // three ticks at 10:00:00, 10:00:00.5 and 10:00:01 show that the silence also holds when the
    // entry is met again.
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "a.wav").LengthTime = "long";
    for (int tick = 0; tick < 3; ++tick) {
        window.tmQueueTimer(window.tmQueue);
        FNow = FNow.addMSecs(500);
    }
    EXPECT_FALSE(window.FRecording);
    EXPECT_TRUE(FBoxes.Boxes.empty());
}

// Both entries have the same start time, so "earlier" means earlier in QueueList.
TEST_F(QueueTest, TheEarlierOfTwoDueEntriesStartsAndTheOtherAfterItsStop) {
    TZorvane& window = MakeQueueRecorder();
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 1), FRecordings + "first.wav");
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 1), FRecordings + "second.wav");
    window.tmQueueTimer(window.tmQueue);
    ASSERT_TRUE(window.FRecording);
    EXPECT_EQ(window.FFileName, FRecordings + "first.wav");
    // The length is held in whole seconds, here 0:00:01 as 1, and the recording clock measures
    // against it.
    EXPECT_EQ(window.FQueueLength, 1);
    EXPECT_EQ(window.FStatusText, "Queue Recording Stereo 44100 Samples/Sec WAV Audio ...");
    window.tmQueueTimer(window.tmQueue);
    EXPECT_EQ(window.FFileName, FRecordings + "first.wav") << "nothing starts while recording";

    // The length ends the first; its stop runs the runner, which takes the second at once.
    RunClock(window, 1000);
    // RunClock moves the recording clock but not FNow. The queue still reads 10:00:00, so the
    // second entry is inside its window when the first one stops.
    ASSERT_TRUE(window.FRecording);
    EXPECT_EQ(window.FFileName, FRecordings + "second.wav");
    RunClock(window, 1000);
    // This stop runs the runner too. Both entries are still within their window, so staying idle
    // depends on each being remembered as already run.
    EXPECT_FALSE(window.FRecording);
    // A plain WAV header takes 44 bytes, so a larger file holds sound as well.
    EXPECT_TRUE(QFileInfo(FRecordings + "first.wav").size() > 44);
    EXPECT_TRUE(QFileInfo(FRecordings + "second.wav").size() > 44);
}

// The entry lasts 2 seconds and its window 30, so the time alone would allow a second start. That
// start would write to the same target, which is why the file size is compared as well as the
// flag.
TEST_F(QueueTest, AShortEntryRunsOncePerOccurrence) {
    TZorvane& window = MakeQueueRecorder();
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 2), FRecordings + "short.wav");
    window.tmQueueTimer(window.tmQueue);
    ASSERT_TRUE(window.FRecording);
    RunClock(window, 2000);
    ASSERT_FALSE(window.FRecording) << "the length stops it";
    const qint64 recorded = QFileInfo(FRecordings + "short.wav").size();
    ASSERT_GT(recorded, 44);

    // At 10:00:10 the entry is 10 seconds late, well inside the 30 allowed.
    FNow = FNow.addSecs(10);
    window.tmQueueTimer(window.tmQueue);
    EXPECT_FALSE(window.FRecording) << "its window is still open, but it has run";
    EXPECT_EQ(QFileInfo(FRecordings + "short.wav").size(), recorded) << "what was recorded stays";

    // The clock now reads 10:00:10 on the following day. What was remembered must belong to one
    // day's occurrence, or an EveryDay entry would run once and then never again.
    FNow = FNow.addDays(1);
    window.tmQueueTimer(window.tmQueue);
    EXPECT_TRUE(window.FRecording) << "the next day's occurrence";
}

// The window's own timer goes on inside the dialog's modal loop.
TEST_F(QueueTest, AnEntryStartsWhileTheDialogIsOpen) {
    TZorvane& window = MakeQueueRecorder();
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "while-editing.wav");
    // MakeQueueRecorder stopped this timer. It has to run here because the test cannot tick the
    // runner by hand while tbQueueClick is blocked in the dialog. FNow stands still at 10:00:00,
    // so the entry stays due however long the first tick takes.
    window.tmQueue->start();
    bool startedInside = false;
    // The hook takes over showing the dialog, so it must call exec() itself; without that there
    // would be no nested event loop for the timers to fire in.
    window.OnShowQueue = [&](TfmQueue& dialog) {
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        // The poll looks every 20 ms and closes the dialog when recording begins, or after 30
        // seconds so that a failure ends the test instead of hanging it. The flag is copied before
        // accept(), so a start that came only after closing would not count.
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (window.FRecording || waited.elapsed() > 30000) {
                startedInside = window.FRecording;
                dialog.accept();
            }
        });
        poll.start(20);
        dialog.exec();
    };
    window.tbQueueClick(nullptr);
    EXPECT_TRUE(startedInside);
    EXPECT_EQ(window.FFileName, FRecordings + "while-editing.wav");
}

// One entry passes through three ticks at the same time of day. The last one must start it, which
// shows that being skipped while disabled does not use up the occurrence.
TEST_F(QueueTest, DisabledRowsAndTheDisableSwitchStartNothing) {
    TZorvane& window = MakeQueueRecorder();
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "off.wav").Enable = false;
    window.tmQueueTimer(window.tmQueue);
    EXPECT_FALSE(window.FRecording) << "a disabled row";

    QueueList.front()->Enable = true;
    QueueDisabled = true;
    window.tmQueueTimer(window.tmQueue);
    EXPECT_FALSE(window.FRecording) << "the whole queue switched off";

    QueueDisabled = false;
    window.tmQueueTimer(window.tmQueue);
    EXPECT_TRUE(window.FRecording);
}

struct BusyCase {
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture anything; the window and the
    // test's folder are handed in.
    void (*Occupy)(TZorvane&, const QString& Folder);
};

class QueueBusyTest : public QueueTest, public ::testing::WithParamInterface<BusyCase> {};

// The window is occupied before the entry exists, so the entry cannot start first. FRecording is
// no use as a check because the by-hand case has it set already; FQueueRecording and the file name
// tell whose recording it is.
TEST_P(QueueBusyTest, NothingStartsWhileTheWindowIsBusy) {
    TZorvane& window = MakeQueueRecorder();
    GetParam().Occupy(window, FRecordings);
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "queued.wav");
    window.tmQueueTimer(window.tmQueue);
    EXPECT_FALSE(window.FQueueRecording) << GetParam().Name;
    EXPECT_NE(window.FFileName, FRecordings + "queued.wav") << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Busy, QueueBusyTest,
                         ::testing::Values(BusyCase{"Recording",
                                                    [](TZorvane& w, const QString& folder) {
                                                        w.FFileName = folder + "by-hand.wav";
                                                        w.tbRecordClick(nullptr);
                                                        // A fatal failure here returns only from the lambda,
                                                        // and the test body would still go on to its own
                                                        // checks.
                                                        ASSERT_TRUE(w.FRecording);
                                                    }},
                                           BusyCase{"Playing",
                                                    [](TZorvane& w, const QString&) { w.FPlaying = true; }}),
                         testsupport::CaseName());

TEST_F(QueueTest, ABareNameGoesIntoTheAutomaticNameFolder) {
    TZorvane& window = MakeQueueRecorder();
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 1), QStringLiteral("bare.wav"));
    window.tmQueueTimer(window.tmQueue);
    ASSERT_TRUE(window.FRecording);
    // The folder is put in front of the name before recording begins, and the window shows the
    // full path in its tool tip.
    EXPECT_EQ(window.FFileName, FRecordings + "auto/bare.wav");
    EXPECT_EQ(window.ui->lbFileName->toolTip(), window.FFileName);
    RunClock(window, 1000);
    EXPECT_GT(QFileInfo(FRecordings + "auto/bare.wav").size(), 44);
    EXPECT_TRUE(FBoxes.Boxes.empty());
}

// The settings start with record type 0 and the entry asks for 1. The .mp3 ending and the status
// text show that the entry's type is applied before the name is made. Unlike the device, the type
// is not put back after the stop.
TEST_F(QueueTest, AnAutomaticNameTakesTheEntrysTypeAndTheTypeStaysAfterwards) {
    TZorvane& window = MakeQueueRecorder();
    TQueue& entry = AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 1), QString());
    entry.AutoName = true;
    entry.RecordType = 1;
    window.tmQueueTimer(window.tmQueue);
    ASSERT_TRUE(window.FRecording);
    EXPECT_TRUE(window.FFileName.startsWith(FRecordings + "auto/")) << window.FFileName.toStdString();
    EXPECT_TRUE(window.FFileName.endsWith(".mp3")) << window.FFileName.toStdString();
    EXPECT_EQ(window.FStatusText, "Queue Recording Stereo 44100 Samples/Sec 128 K Bit rate MP3 Audio ...");
    RunClock(window, 1000);
    EXPECT_FALSE(window.FRecording);
    EXPECT_EQ(window.FRecordType, 1);
    EXPECT_FALSE(window.FQueueRecording);
}

// With neither a target nor AutoName there is nothing to record into. The same tick must go on
// down the list, so an incomplete row does not hold up the one below it.
TEST_F(QueueTest, AnEntryWithoutANameIsSkippedForTheNextOne) {
    TZorvane& window = MakeQueueRecorder();
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), QString());
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "named.wav");
    window.tmQueueTimer(window.tmQueue);
    ASSERT_TRUE(window.FRecording);
    EXPECT_EQ(window.FFileName, FRecordings + "named.wav");
    EXPECT_TRUE(FBoxes.Boxes.empty());
}

// Each case makes the start fail at one point: making the target's folder, finding a folder for an
// automatic name, or opening the device.
struct ErrorCase {
    const char* Name;
    bool NoAutoNameFolder;
    const char* Target; // "@" stands for the test's recording folder
    bool AutoName;
    bool FailingDevice;
    const char* Message; // the start of the one box's text
};

class QueueErrorTest : public QueueTest, public ::testing::WithParamInterface<ErrorCase> {};

// The message comes once per occurrence, the window stays idle with its device, and the next entry
// gets its turn on the next tick.
TEST_P(QueueErrorTest, OneMessagePerOccurrence) {
    const ErrorCase& c = GetParam();
    TZorvane& window = MakeQueueRecorder();
    if (c.NoAutoNameFolder) {
        window.FAutoNamePath.clear();
    }
    if (c.FailingDevice) {
        // A copy is changed, so FWave keeps describing the working device.
        win::wavetest::Config failing = FWave;
        failing.failAt = win::wavetest::FailAt::Open;
        win::wavetest::Enable(failing);
    }
    // The window's device and the entry's differ, 1 against 2, so a failed start that left the
    // entry's device selected would show up below.
    window.FDeviceId = 1;
    TQueue& entry = AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5),
                             QString::fromUtf8(c.Target).replace('@', FRecordings));
    entry.AutoName = c.AutoName;
    entry.Device = 2;
    // The ticks fall at 10:00:00, 10:00:00.5, 10:00:01 and 10:00:01.5, all inside the window. A
    // runner that forgot the failure would put up four boxes.
    for (int tick = 0; tick < 4; ++tick) {
        window.tmQueueTimer(window.tmQueue);
        FNow = FNow.addMSecs(500);
    }
    // This stops the test on a wrong count because the next check reads the first box.
    ASSERT_EQ(FBoxes.Boxes.size(), 1u) << c.Name;
    EXPECT_TRUE(QString::fromStdString(FBoxes.Boxes.front().Text).startsWith(QLatin1String(c.Message)))
        << c.Name << ": " << FBoxes.Boxes.front().Text;
    EXPECT_FALSE(window.FRecording) << c.Name;
    EXPECT_FALSE(window.FQueueRecording) << c.Name;
    EXPECT_EQ(window.FDeviceId, 1) << c.Name;

    // The clock reads 10:00:02 on the next day, again inside the window, so the same failure is
    // reported a second time.
    FNow = FNow.addDays(1);
    window.tmQueueTimer(window.tmQueue);
    EXPECT_EQ(FBoxes.Boxes.size(), 2u) << c.Name << ": the next day's occurrence says it again";
}

// /dev/null is not a directory, so nothing can be created below it, whatever rights the test runs
// with.
INSTANTIATE_TEST_SUITE_P(
    Errors, QueueErrorTest,
    ::testing::Values(ErrorCase{"FolderCannotBeMade", false, "/dev/null/sub/a.wav", false, false,
                                "Unable to create directory /dev/null/sub"},
                      ErrorCase{"NoAutomaticNameFolder", true, "", true, false, "Unable to create directory"},
                      ErrorCase{"DeviceRefusesToOpen", false, "@refused.wav", false, true,
                                "Can't start recording, possible reason:"}),
    testsupport::CaseName());

// While the message of a failed start is open, its nested loop ticks the runner: nothing starts, no second
// box stacks up; after it, the next due entry starts.
TEST_F(QueueTest, NothingStartsWhileTheRunnersMessageIsOpen) {
    TZorvane& window = MakeQueueRecorder();
    win::wavetest::Config failing = FWave;
    failing.failAt = win::wavetest::FailAt::Open;
    win::wavetest::Enable(failing);
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "refused.wav");
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "later.wav");
    // The message handler is a plain function with a context pointer, so everything it needs or
    // reports travels in this struct.
    struct Nested {
        TZorvane* Window;
        win::wavetest::Config Working;
        int Boxes = 0;
        bool StartedInside = false;
    } nested{&window, FWave};
    win::SetMessageBoxHandler(
        [](void* context, win::HWND, const char*, const char*, win::UINT) {
            auto* n = static_cast<Nested*>(context);
            ++n->Boxes;
            // The device works again before the nested tick. Only the open message can then keep
            // later.wav from starting, not a second refusal.
            win::wavetest::Enable(n->Working);
            n->Window->tmQueueTimer(n->Window->tmQueue);
            n->StartedInside = n->StartedInside || n->Window->FRecording;
            return win::IDOK;
        },
        &nested);
    window.tmQueueTimer(window.tmQueue);
    EXPECT_EQ(nested.Boxes, 1);
    EXPECT_FALSE(nested.StartedInside);
    EXPECT_FALSE(window.FRecording);
    // The clock has not moved, so refused.wav is still due but has already been reported. The
    // runner passes over it and takes later.wav without another box.
    window.tmQueueTimer(window.tmQueue);
    EXPECT_EQ(nested.Boxes, 1);
    EXPECT_TRUE(window.FRecording);
    EXPECT_EQ(window.FFileName, FRecordings + "later.wav");
    // The handler holds the address of a local variable and must be detached before that goes out
    // of scope.
    win::SetMessageBoxHandler(nullptr, nullptr);
}

struct DeviceCase {
    const char* Name;
    std::int32_t Device;
    std::int32_t Line;
    std::vector<std::pair<std::string, std::string>> PortsSet;
};

class QueueDeviceTest : public QueueTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(QueueDeviceTest, RecordsWithTheEntrysDeviceAndLine) {
    const DeviceCase& c = GetParam();
    TZorvane& window = MakeQueueRecorder();
    window.FDeviceId = 1;
    TQueue& entry = AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "device.wav");
    entry.Device = c.Device;
    entry.Line = c.Line;
    // Only the ports chosen by the queued start are compared, so anything noted earlier is
    // dropped.
    FMixer->PortsSet.clear();
    window.tmQueueTimer(window.tmQueue);
    EXPECT_TRUE(window.FRecording) << c.Name;
    EXPECT_EQ(FMixer->PortsSet, c.PortsSet) << c.Name;
    EXPECT_EQ(window.FDeviceId, 1) << c.Name << ": the options' device is put back";
    EXPECT_TRUE(FBoxes.Boxes.empty()) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, QueueDeviceTest,
    ::testing::Values(DeviceCase{"CardWithItsLine", 1, 2, {{"alsa_input.card", "analog-input-cd"}}},
                      DeviceCase{"RemovedDeviceFallsBackToTheDefault", 7, 2, {}},
                      DeviceCase{"NegativeIndexFallsBackToTheDefault", -3, 1, {}}),
    testsupport::CaseName());

struct AddressCase {
    const char* Name;
    QString Address; // "@" stands for the test's recording folder
    bool Opened;
};

class QueueAddressTest : public QueueTest, public ::testing::WithParamInterface<AddressCase> {};

// The outcome for the address is separate from the recording, which must start in all cases. A
// refused address gives one message with its full text, and the opener is not called.
TEST_P(QueueAddressTest, OnlyWebAddressesAndExistingFilesAreOpened) {
    const AddressCase& c = GetParam();
    TZorvane& window = MakeQueueRecorder();
    // An empty file is enough, since only its existence counts.
    QFile page(FRecordings + "page.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // replace() changes the string in place, so it works on a copy of the constant parameter.
    const QString address = QString(c.Address).replace('@', FRecordings);
    AddEntry("EveryDay", QTime(10, 0), QTime(0, 0, 5), FRecordings + "with-address.wav").URL = address;
    window.tmQueueTimer(window.tmQueue);
    ASSERT_TRUE(window.FRecording) << c.Name << ": a bad address never stops the recording";
    if (c.Opened) {
        ASSERT_EQ(FOpened.size(), 1u) << c.Name;
        EXPECT_EQ(FOpened.front(), QueueAddressUrl(address).value()) << c.Name;
        EXPECT_TRUE(FBoxes.Boxes.empty()) << c.Name;
    } else {
        EXPECT_TRUE(FOpened.empty()) << c.Name;
        ASSERT_EQ(FBoxes.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(FBoxes.Boxes.front().Text, "Can't open the address : " + address.toStdString()) << c.Name;
    }
}

// Upper-case HTTP counts because a URL's scheme ignores case. The relative name is refused
// although a page.html lies in the recording folder: a local file needs its full path.
INSTANTIATE_TEST_SUITE_P(Addresses, QueueAddressTest,
                         ::testing::Values(AddressCase{"Https", "https://example.com/news?a=1&b=2", true},
                                           AddressCase{"HttpInUpperCase", "HTTP://example.com/", true},
                                           AddressCase{"ExistingFile", "@page.html", true},
                                           AddressCase{"MissingFile", "@missing.html", false},
                                           AddressCase{"OtherScheme", "ftp://example.com/a", false},
                                           AddressCase{"ACommand", "xdg-open x; touch @pwned", false},
                                           AddressCase{"RelativeName", "page.html", false}),
                         testsupport::CaseName());

// Spaces, semicolon-like shell signs and backticks have no meaning of their own here; they stay
// inside the query of one URL. The query is compared fully decoded because QUrl may hold such
// characters percent-encoded.
TEST(QueueAddressUrlTest, TheWholeTextIsOneUrl) {
    const std::optional<QUrl> url = QueueAddressUrl("https://example.com/a b?q=$(id)&x=`id`");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->query(QUrl::FullyDecoded), "q=$(id)&x=`id`");
}

TEST(QueueTextTest, DecodeTimeStringAndWeekdays) {
    std::uint16_t hour = 9;
    std::uint16_t minute = 9;
    std::uint16_t second = 9;
    EXPECT_TRUE(DecodeTimeString(LongTimeText(QTime(23, 59, 58, 700)), hour, minute, second));
    EXPECT_EQ(std::tuple(hour, minute, second), std::tuple(23, 59, 58));
    // The hour is out of range. The outputs must become zero rather than keep 23:59:58 from the
    // call before, so a caller that ignores the result sees midnight.
    EXPECT_FALSE(DecodeTimeString("25:00:00", hour, minute, second));
    EXPECT_EQ(std::tuple(hour, minute, second), std::tuple(0, 0, 0));
    for (int day = 0; day < 7; ++day) {
        const QDate date = Thursday.addDays(day);
        // QDate counts Monday as 1 and Sunday as 7, while the names are indexed from 0. Thursday
        // is day 4 and must match only index 3.
        for (std::size_t name = 0; name < WeekDayNames.size(); ++name) {
            EXPECT_EQ(IsTodayWeekDay(WeekDayNames[name], date),
                      date.dayOfWeek() == static_cast<int>(name) + 1)
                << WeekDayNames[name].toStdString() << " on " << date.toString().toStdString();
        }
    }
    // EveryDay is no weekday name, so its daily start has to come from a rule outside this
    // function.
    EXPECT_FALSE(IsTodayWeekDay("EveryDay", Thursday));
}

// Short forms may carry a two-digit year, and 27 has to come back as 2027, not 1927. With 4 March
// both numbers could be a month, so swapping day and month would be noticed too.
TEST(QueueTextTest, ShortDatesReadBackIntoThisCentury) {
    const QDate day(2027, 3, 4);
    for (const QLocale& locale :
         {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(ParseShortDate(ShortDateText(day)), day) << locale.name().toStdString();
        EXPECT_EQ(ParseLongTime(LongTimeText(QTime(21, 5, 7))), QTime(21, 5, 7))
            << locale.name().toStdString();
        EXPECT_FALSE(ParseShortDate("not a date")) << locale.name().toStdString();
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::system());
}

} // namespace
} // namespace zorvane::testing
