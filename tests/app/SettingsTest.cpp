// The settings file: defaults, overrides, the write order of a new file, keys kept, the queue entries,
// values outside what the dialogs offer, the window position and a failed write.
#include "CaseNames.h"
#include "ZorvaneFixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace zorvane::testing {
namespace {

using SettingsTest = ZorvaneTest;

// Checks how the window loads and saves its settings file. A test writes the file first and then
// calls MakeWindow, because the values are read while the window is made; changing the file later
// has no effect until another window is made. Plain settings land in fields of the window, whereas
// the queue entries and their switch land in QueueList and QueueDisabled, which lie outside it.
// SaveSettings goes the other way, and ReadSettings returns the text for comparison. The
// always-on-top setting is read from its menu action, which this helper looks up by name.
bool AlwaysOnTopChecked(TZorvane& window) {
    return window.findChild<QAction*>("AlwaysOnTop1")->isChecked();
}

// The default record type here is 2, while a queue entry without a type gets 1, so the two
// defaults must not be merged. The automatic name path has to end in a slash and its folder has to
// exist already.
TEST_F(SettingsTest, WithoutAFileEverySettingHasItsDefault) {
    TZorvane& w = MakeWindow();
    EXPECT_EQ(w.FRecordType, 2);
    EXPECT_EQ(w.FChannels, 2);
    EXPECT_EQ(w.FSampleRate, 44100);
    EXPECT_EQ(w.FBitRate, 128);
    EXPECT_EQ(w.FBufferNumber, 32);
    EXPECT_EQ(w.FBufferSize, 1024);
    EXPECT_EQ(w.FAdvanced, 0);
    EXPECT_FALSE(w.FAutoPause);
    EXPECT_EQ(w.FAutoPauseLower, 30);
    EXPECT_EQ(w.FAutoPauseTime, 5);
    EXPECT_EQ(w.FAutoPauseLouder, 30);
    EXPECT_FALSE(w.FAutoName);
    EXPECT_EQ(w.FNameParts, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_TRUE(w.FAutoNamePath.endsWith('/'));
    EXPECT_TRUE(QFileInfo(w.FAutoNamePath).isDir()) << w.FAutoNamePath.toStdString();
    EXPECT_FALSE(w.FAutoStop);
    // Hours, minutes and seconds, so the default stop time is ten minutes.
    EXPECT_EQ(w.FStopTime, (std::array<std::int32_t, 3>{0, 10, 0}));
    EXPECT_FALSE(w.FAutoRestart);
    EXPECT_EQ(w.FRestartLower, 30);
    EXPECT_EQ(w.FRestartTime, 5);
    EXPECT_EQ(w.FDeviceId, -1);
    EXPECT_FALSE(w.FRestartAfterStop);
    EXPECT_FALSE(w.FUseSystemMixer);
    EXPECT_FALSE(w.FOpenTagEditAuto);
    EXPECT_FALSE(w.FHideToTrayAfterMin);
    EXPECT_FALSE(w.FLogRealTime);
    EXPECT_FALSE(w.FAutoStart);
    EXPECT_FALSE(AlwaysOnTopChecked(w));
    EXPECT_FALSE(QueueDisabled);
    EXPECT_TRUE(QueueList.empty());
}

// Compares the whole file, so a new key, a changed order or a missing blank line between sections
// fails here. The target file, URL, device and the two switches of the entry are left unset and
// show what a fresh TQueue holds.
TEST_F(SettingsTest, NewFileHasTheWriteOrder) {
    TZorvane& w = MakeWindow();
    // A fixed position gives the [Pos] section at the end known numbers.
    w.move(120, 80);
    auto entry = std::make_unique<TQueue>();
    entry->Date = "EveryDay";
    entry->StartTime = "08:00:00";
    entry->LengthTime = "00:30:00";
    entry->Line = -1;
    entry->RecordType = 2;
    QueueList.push_back(std::move(entry));
    w.SaveSettings();
    const std::string expected = "[AlwaysOnTop]\nAlwaysOnTop=0\n\n"
                                 "[set]\nRecordType=2\nChannels=2\nSample Rate=44100\nMP3 Rate=128\n"
                                 "Buffer Number=32\nBuffer Size=1024\nAdvanced=0\n\n"
                                 "[General]\nUseSystemMixer=0\nDeviceId=-1\nbOpenTagEditAuto=0\n"
                                 "bHideToTrayAfterMin=0\nLogRealTime=0\nAutoStart=0\n\n"
                                 "[Queue]\nDisable=0\nCount=1\nDate0=EveryDay\nStartTime0=08:00:00\n"
                                 "LengthTime0=00:30:00\nTargetFile0=\nURL0=\nDevice0=0\nLine0=-1\n"
                                 "RecordType0=2\nEnable0=1\nAutoName0=1\n\n"
                                 "[AutoPause]\nEnable=0\nLowerLevel=30\nLouderLevel=30\nLowerTime=5\n\n"
                                 "[AutoRestart]\nEnable=0\nLowerLevel=30\nLowerTime=5\n\n"
                                 "[AutoName]\nEnable=0\nYear=1\nMonth=1\nDay=1\nHour=1\nMinute=1\nSecond=1\n"
                                 "Path=" +
                                 w.FAutoNamePath.toStdString() +
                                 "\n\n"
                                 "[AutoStop]\nEnable=0\nHour=0\nMinute=10\nSecond=0\nStart=0\n\n"
                                 "[Pos]\nLeft=120\ntop=80\n";
    EXPECT_EQ(ReadSettings(), expected);
}

// The buffer values in the file are neither used nor kept: 16 and 2000 load as 32 and 1024, and
// the save writes those back. Advanced makes the same trip unchanged.
TEST_F(SettingsTest, BuffersAreAlways32Of1024) {
    WriteSettings("[set]\nBuffer Number=16\nBuffer Size=2000\nAdvanced=7\n");
    TZorvane& w = MakeWindow();
    EXPECT_EQ(w.FBufferNumber, 32);
    EXPECT_EQ(w.FBufferSize, 1024);
    EXPECT_EQ(w.FAdvanced, 7);
    w.SaveSettings();
    const std::string text = ReadSettings();
    EXPECT_NE(text.find("Buffer Number=32\nBuffer Size=1024\nAdvanced=7\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, KeysThatAreNotWrittenStay) {
    // Count=5 makes five entries although just two of them have a key; the others are filled with
    // defaults.
    WriteSettings("[set]\nRecordType=1\nVolume=9\n[Queue]\nCount=5\nDate3=Monday\nDate4=Friday\n"
                  "[Mine]\nkey = value\n");
    TZorvane& w = MakeWindow();
    ASSERT_EQ(QueueList.size(), 5u);
    // Drops entries 3 and 4 from memory. The save then writes entries 0 to 2 and the new count,
    // and the old keys of the dropped ones remain in the file.
    QueueList.resize(3);
    w.SaveSettings();
    const std::string text = ReadSettings();
    for (const char* kept : {"Volume=9\n", "Date3=Monday\n", "Date4=Friday\n", "[Mine]\nkey = value\n"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(text.find("Count=3\n"), std::string::npos);
    // Loads the saved file again. The result is 3, so the old keys do not bring entries back, and
    // the list is filled afresh instead of growing to 3 + 3.
    MakeWindow();
    EXPECT_EQ(QueueList.size(), 3u) << "a Count of 3 ignores entries 3 and 4";
}

// The first entry sets every key to something other than its default; the second gives just a date
// and an Enable that is not a number, so the rest shows the defaults.
TEST_F(SettingsTest, QueueEntriesReadTheirKeysAndDefaults) {
    WriteSettings("[Queue]\nDisable=1\nCount=2\nDate0=Sunday\nStartTime0=21:00:00\nLengthTime0=01:00:00\n"
                  "TargetFile0=/music/a.mp3\nURL0=https://example.org/\nDevice0=2\nLine0=1\nRecordType0=0\n"
                  "Enable0=0\nAutoName0=0\nDate1=EveryDay\nEnable1=yes\n");
    MakeWindow();
    EXPECT_TRUE(QueueDisabled);
    ASSERT_EQ(QueueList.size(), 2u);
    const TQueue& first = *QueueList[0];
    EXPECT_EQ(first.Date, "Sunday");
    EXPECT_EQ(first.StartTime, "21:00:00");
    EXPECT_EQ(first.LengthTime, "01:00:00");
    EXPECT_EQ(first.TargetFile, "/music/a.mp3");
    EXPECT_EQ(first.URL, "https://example.org/");
    EXPECT_EQ(first.Device, 2);
    EXPECT_EQ(first.Line, 1);
    EXPECT_EQ(first.RecordType, 0);
    EXPECT_FALSE(first.Enable);
    EXPECT_FALSE(first.AutoName);
    const TQueue& second = *QueueList[1];
    EXPECT_EQ(second.Device, 0);
    EXPECT_EQ(second.Line, 0);
    EXPECT_EQ(second.RecordType, 1) << "an entry without its type records MP3";
    EXPECT_TRUE(second.Enable) << "yes is not a number: the entry's default";
    EXPECT_TRUE(second.AutoName);
}

// A text that is not a number falls back to the default, which for AutoPause is off, although the
// same "yes" leaves a queue entry enabled. A number other than 1 also switches on, as the 2 does.
TEST_F(SettingsTest, SettingsBooleansReadAsIntegers) {
    WriteSettings("[AutoPause]\nEnable=yes\n[AutoName]\nEnable=2\nYear=0\n[AlwaysOnTop]\nAlwaysOnTop=1\n");
    TZorvane& w = MakeWindow();
    EXPECT_FALSE(w.FAutoPause);
    EXPECT_TRUE(w.FAutoName);
    EXPECT_FALSE(w.FNameParts[0]);
    EXPECT_TRUE(AlwaysOnTopChecked(w));
    // The flag must be there as soon as the window is made, not just the tick in the menu.
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint) << "topmost from creation";
}

struct RangeCase {
    const char* File;
    // A pointer to a member lets one test body check a different field for each row; it is applied
    // to the window with the .* operator.
    std::int32_t TZorvane::*Field;
    std::int32_t Expected;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << "File=" << testsupport::Quoted(c.File);
}

class OutOfRangeTest : public SettingsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(OutOfRangeTest, ReadsAsTheDefault) {
    WriteSettings(GetParam().File);
    TZorvane& w = MakeWindow();
    EXPECT_EQ(w.*(GetParam().Field), GetParam().Expected) << GetParam().File;
}

// Rows with allowed values, such as 0 for the type or 600 for the time, stand among the refused
// ones to show where the limits lie. The bit rate depends on the sample rate: 144 is kept at 22050
// but becomes 128 at the default 44100, and 320 is refused at 22050. The sample rate therefore has
// to be settled before the bit rate is judged.
INSTANTIATE_TEST_SUITE_P(
    Values, OutOfRangeTest,
    ::testing::Values(RangeCase{"[set]\nRecordType=5\n", &TZorvane::FRecordType, 2},
                      RangeCase{"[set]\nRecordType=-1\n", &TZorvane::FRecordType, 2},
                      RangeCase{"[set]\nRecordType=0\n", &TZorvane::FRecordType, 0},
                      RangeCase{"[set]\nChannels=0\n", &TZorvane::FChannels, 2},
                      RangeCase{"[set]\nChannels=1\n", &TZorvane::FChannels, 1},
                      RangeCase{"[set]\nSample Rate=12345\n", &TZorvane::FSampleRate, 44100},
                      RangeCase{"[set]\nSample Rate=22050\n", &TZorvane::FSampleRate, 22050},
                      RangeCase{"[set]\nSample Rate=22050\nMP3 Rate=320\n", &TZorvane::FBitRate, 128},
                      RangeCase{"[set]\nSample Rate=22050\nMP3 Rate=144\n", &TZorvane::FBitRate, 144},
                      RangeCase{"[set]\nMP3 Rate=144\n", &TZorvane::FBitRate, 128},
                      RangeCase{"[General]\nDeviceId=2\n", &TZorvane::FDeviceId, -1},
                      RangeCase{"[General]\nDeviceId=1\n", &TZorvane::FDeviceId, 1},
                      RangeCase{"[General]\nDeviceId=-7\n", &TZorvane::FDeviceId, -1},
                      RangeCase{"[AutoPause]\nLowerLevel=150\n", &TZorvane::FAutoPauseLower, 30},
                      RangeCase{"[AutoPause]\nLouderLevel=-1\n", &TZorvane::FAutoPauseLouder, 30},
                      RangeCase{"[AutoPause]\nLowerTime=-3\n", &TZorvane::FAutoPauseTime, 5},
                      RangeCase{"[AutoPause]\nLowerTime=600\n", &TZorvane::FAutoPauseTime, 600},
                      RangeCase{"[AutoRestart]\nLowerLevel=101\n", &TZorvane::FRestartLower, 30},
                      RangeCase{"[AutoRestart]\nLowerTime=-1\n", &TZorvane::FRestartTime, 5}));

// The three parts are judged one by one, each with its own default: minute 60 becomes 10, second
// 75 becomes 0. The hour is a length and not a time of day, so 30 is kept.
TEST_F(SettingsTest, StopTimeOutsideTheClockReadsAsItsDefault) {
    WriteSettings("[AutoStop]\nHour=-1\nMinute=60\nSecond=75\n");
    EXPECT_EQ(MakeWindow().FStopTime, (std::array<std::int32_t, 3>{0, 10, 0}));
    WriteSettings("[AutoStop]\nHour=30\nMinute=59\nSecond=1\n");
    EXPECT_EQ(MakeWindow().FStopTime, (std::array<std::int32_t, 3>{30, 59, 1}));
}

struct QueueRangeCase {
    const char* File;
    std::size_t Count;
    std::int32_t Device;
    std::int32_t RecordType;
};

void PrintTo(const QueueRangeCase& c, std::ostream* out) {
    *out << "File=" << testsupport::Quoted(c.File);
}

class QueueOutOfRangeTest : public SettingsTest, public ::testing::WithParamInterface<QueueRangeCase> {};

TEST_P(QueueOutOfRangeTest, ReadsAsTheDefault) {
    WriteSettings(GetParam().File);
    MakeWindow();
    ASSERT_EQ(QueueList.size(), GetParam().Count) << GetParam().File;
    // With no entries expected there is no first one to look at, and the Device and RecordType of
    // the row are not used.
    if (GetParam().Count > 0) {
        EXPECT_EQ(QueueList[0]->Device, GetParam().Device);
        EXPECT_EQ(QueueList[0]->RecordType, GetParam().RecordType);
    }
}

// A count that is negative or far too large gives an empty queue and is not cut down to a limit.
// Inside an entry just the bad value is replaced: device 3 becomes 0 and type 9 becomes 1, while 2
// is allowed for both.
INSTANTIATE_TEST_SUITE_P(
    Values, QueueOutOfRangeTest,
    ::testing::Values(QueueRangeCase{"[Queue]\nCount=-3\n", 0, 0, 0},
                      QueueRangeCase{"[Queue]\nCount=2000000000\n", 0, 0, 0},
                      QueueRangeCase{"[Queue]\nCount=1\nDevice0=3\nRecordType0=9\n", 1, 0, 1},
                      QueueRangeCase{"[Queue]\nCount=1\nDevice0=2\nRecordType0=2\n", 1, 2, 2}));

// Written as it stands, the path would spread over several lines, and the next load would find a
// [General] section with AutoStart=1. With the breaks taken out it stays one value,
// "/music/[General]AutoStart=1". In the same way the URL must not turn into a Device0 key of its
// entry.
TEST_F(SettingsTest, LineBreaksAreTakenOutOfWrittenValues) {
    TZorvane& w = MakeWindow();
    w.FAutoNamePath = "/music/\r\n[General]\nAutoStart=1";
    auto entry = std::make_unique<TQueue>();
    entry->URL = "https://example.org/\nDevice0=5";
    QueueList.push_back(std::move(entry));
    w.SaveSettings();
    MakeWindow();
    // Read through FWindow, the window made last, because w refers to the one that did the saving.
    EXPECT_EQ(FWindow->FAutoNamePath, "/music/[General]AutoStart=1");
    EXPECT_FALSE(FWindow->FAutoStart);
    ASSERT_EQ(QueueList.size(), 1u);
    EXPECT_EQ(QueueList[0]->URL, "https://example.org/Device0=5");
    EXPECT_EQ(QueueList[0]->Device, 0);
}

TEST_F(SettingsTest, SavedPositionComesBack) {
    WriteSettings("[Pos]\nLeft=120\ntop=80\n");
    EXPECT_EQ(MakeWindow().pos(), QPoint(120, 80));
}

// Left is missing, so the Top that is present is ignored too. On a desktop of 1280 x 1024 at the
// origin, the 400 x 210 window would go to (440, 407).
TEST_F(SettingsTest, TopWithoutLeftCentresTheWindow) {
    WriteSettings("[Pos]\nTop=80\n");
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(MakeWindow().pos(),
              QPoint(desktop.x() + (desktop.width() - 400) / 2, desktop.y() + (desktop.height() - 210) / 2));
}

struct PositionCase {
    int Left;
    int Top;
};

void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << "Left=" << c.Left << " Top=" << c.Top;
}

class OffScreenPositionTest : public SettingsTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(OffScreenPositionTest, IsBroughtBackOntoTheScreen) {
    WriteSettings("[Pos]\nLeft=" + std::to_string(GetParam().Left) +
                  "\nTop=" + std::to_string(GetParam().Top) + "\n");
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so these have to fit on the desktop
    // as well as the window's contents.
    const QRect placed = MakeWindow().frameGeometry();
    EXPECT_TRUE(desktop.contains(placed)) << "at " << placed.x() << "," << placed.y();
}

// The places lie beyond the right and bottom edges, the left edge and the top edge, and the last
// one is out by just 2 pixels at the corner.
INSTANTIATE_TEST_SUITE_P(Places, OffScreenPositionTest,
                         ::testing::Values(PositionCase{5000, 4000}, PositionCase{-900, 50},
                                           PositionCase{100, -500}, PositionCase{-2, -2}));

TEST_F(SettingsTest, FailedWriteIsReportedOnceAndTheCloseCompletes) {
    // A folder at this path cannot be opened as a file, so the save on closing has to fail.
    QDir().mkpath(SettingsPath()); // a folder where the file belongs
    TZorvane& w = MakeWindow();
    w.show();
    QCloseEvent event;
    // sendEvent handles the close before it returns, so the box and the accepted state can be
    // checked right away. A failed save must not keep the window open.
    QCoreApplication::sendEvent(&w, &event);
    EXPECT_TRUE(event.isAccepted());
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "Unable to write to " + SettingsPath().toStdString() + ".");
    EXPECT_EQ(FBoxes.Boxes[0].Caption, "Calvessa");
    EXPECT_TRUE(QFileInfo(SettingsPath()).isDir()) << "nothing was replaced";
}

} // namespace
} // namespace zorvane::testing
