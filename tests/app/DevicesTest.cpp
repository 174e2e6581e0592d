// The recording-device list and the Volume button, against a fake sound server.
#include "CaseNames.h"
#include "ZorvaneFixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QThread>

namespace zorvane::testing {
namespace {

using DevicesTest = ZorvaneTest;

// Device ids start at -1 for the system default, so id n is entry n + 1 of MixerDevices: id 0 is
// entry 1 and id 1 is entry 2. Id 2 would be entry 3 of a three-entry list, and its name comes
// back empty instead of the lookup failing. A CurrentLine of 1 is "Line In", counted from 0.
TEST_F(DevicesTest, ListHoldsTheDefaultDeviceThenEveryMixerDevice) {
    ASSERT_EQ(MixerDevices.size(), 3u);
    const QStringList card = {"Microphone", "Line In", "CD"};
    EXPECT_EQ(MixerDevices[0]->Lines, card) << "the default source is the card";
    EXPECT_EQ(MixerDevices[0]->CurrentLine, 1);
    EXPECT_EQ(MixerDevices[1]->Lines, card);
    EXPECT_EQ(MixerDevices[1]->CurrentLine, 1);
    EXPECT_TRUE(MixerDevices[2]->Lines.isEmpty());
    EXPECT_EQ(MixerDevices[2]->CurrentLine, -1);
    EXPECT_EQ(MixerDeviceName(-1), "System Default");
    EXPECT_EQ(MixerDeviceName(0), "Built-in Audio Analog Stereo");
    EXPECT_EQ(MixerDeviceName(1), "Monitor of Built-in Audio");
    EXPECT_EQ(MixerDeviceName(2), "") << "a device that is gone has an empty name";
}

TEST_F(DevicesTest, WithoutDevicesOnlyTheSystemDefaultRemains) {
    kestmixer::testing::InstallFakeMixer({});
    // The list is a snapshot, so it has to be built again after the fake server is exchanged. The
    // count of 1 also shows that a rebuild drops the earlier entries instead of adding to them.
    BuildMixerDeviceList();
    ASSERT_EQ(MixerDevices.size(), 1u);
    EXPECT_TRUE(MixerDevices[0]->Lines.isEmpty());
}

TEST_F(DevicesTest, SelectDeviceLineSelectsOnThatDevice) {
    SelectDeviceLine(0, 2);
    ASSERT_EQ(FMixer->PortsSet.size(), 1u);
    EXPECT_EQ(FMixer->PortsSet[0].second, "analog-input-cd");
    SelectDeviceLine(1, -1);
    EXPECT_EQ(FMixer->PortsSet.size(), 1u) << "no line chosen selects nothing";
}

struct CaptionCase {
    std::int32_t DeviceId;
    const char* Caption;
};

void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << "DeviceId=" << c.DeviceId;
}

class MixerCaptionTest : public DevicesTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(MixerCaptionTest, WindowOpensBelowTheMainWindowWithTheDevicesName) {
    // The settings have to be in the file before MakeWindow, since the window takes its device
    // from them.
    WriteSettings("[General]\nDeviceId=" + std::to_string(GetParam().DeviceId) + "\n");
    TZorvane& w = MakeWindow();
    w.move(100, 50);
    w.show();
    w.btnMixerClick(&w);
    ASSERT_TRUE(w.FMixerWnd);
    EXPECT_EQ(w.FMixerWnd->windowTitle(), GetParam().Caption);
    EXPECT_TRUE(w.FMixerWnd->isVisible());
    // The recording window opens 210 pixels below the main window's top edge, here at (100, 260).
    EXPECT_EQ(w.FMixerWnd->pos(), QPoint(100, 50 + 210));
    // A successful open must leave this flag off. Only a failed open turns it on, which
    // FailedOpenTurnsTheSettingOnAndStartsTheProgramAtOnce covers.
    EXPECT_FALSE(w.FUseSystemMixer);
}

INSTANTIATE_TEST_SUITE_P(Devices, MixerCaptionTest,
                         ::testing::Values(CaptionCase{-1, "Recording Control - System Default"},
                                           CaptionCase{0, "Recording Control - Built-in Audio Analog Stereo"},
                                           CaptionCase{1, "Recording Control - Monitor of Built-in Audio"}));

// The first click creates the window, the second hides it and the third shows it again. The
// position is worked out anew when it is shown, so after the move to (30, 40) it appears at (30,
// 250).
TEST_F(DevicesTest, LaterClicksHideAndShowTheWindowWhereTheMainWindowIs) {
    TZorvane& w = MakeWindow();
    w.move(100, 50);
    w.show();
    w.btnMixerClick(&w);
    // A QPointer turns null when its widget is destroyed, so the later comparison can't match a
    // new window that happens to reuse the old address.
    QPointer<QWidget> first = w.FMixerWnd;
    w.btnMixerClick(&w);
    EXPECT_FALSE(first->isVisible());
    w.move(30, 40);
    w.btnMixerClick(&w);
    EXPECT_EQ(w.FMixerWnd, first) << "the same window again";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), QPoint(30, 40 + 210));
}

TEST_F(DevicesTest, ClosedWindowIsReplacedByANewOne) {
    TZorvane& w = MakeWindow();
    w.show();
    w.btnMixerClick(&w);
    QPointer<QWidget> first = w.FMixerWnd;
    first->close();
    // No event loop runs in the test, so the deletion that close() has posted is delivered by
    // hand. Without this the old window would still exist and the null check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    w.btnMixerClick(&w);
    ASSERT_TRUE(w.FMixerWnd);
    EXPECT_TRUE(w.FMixerWnd->isVisible());
}

// A stand-in for the desktop's volume program that writes its arguments into a file.
class VolumeProgramTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        FBin = FFolder.filePath("bin");
        QDir().mkpath(FBin);
        FSavedPath = qgetenv("PATH");
        qputenv("PATH", FBin.toUtf8());
    }
    // PATH belongs to the whole process, so it is put back before the base class cleans up;
    // otherwise later tests would inherit the nearly empty one.
    void TearDown() override {
        qputenv("PATH", FSavedPath);
        DevicesTest::TearDown();
    }
    void InstallVolumeProgram() const {
        const QString script = FBin + "/pavucontrol";
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes to a temporary name and then renames it, so Arguments() can't read a
        // half-written file. mv is given with its full path because PATH holds just the test's own
        // folder. printf puts one argument on a line, which makes the argument boundaries visible.
        file.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + ArgumentsFile() + ".tmp' && /bin/mv '" +
                    ArgumentsFile() + ".tmp' '" + ArgumentsFile() + "'\n")
                       .toUtf8());
        file.close();
        // The file needs the execute right, or starting it would fail as if no program were there.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString ArgumentsFile() const { return FFolder.filePath("arguments"); }
    // Waits for the detached program to have written its arguments.
    QString Arguments() const {
        // Waits up to 500 times 10 ms, about 5 seconds, and stops as soon as the file appears. If
        // it doesn't, the result is an empty string and the caller's comparison fails.
        for (int i = 0; i < 500 && !QFile::exists(ArgumentsFile()); ++i) {
            QThread::msleep(10);
        }
        QFile file(ArgumentsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString FBin;
    QByteArray FSavedPath;
};

// With UseSystemMixer set, the click starts the program and opens no window of its own. The single
// output line shows that "--tab=4" arrives as one argument.
TEST_F(VolumeProgramTest, SettingStartsTheVolumeProgramWithAnArgumentList) {
    InstallVolumeProgram();
    WriteSettings("[General]\nUseSystemMixer=1\nDeviceId=1\n");
    TZorvane& w = MakeWindow();
    w.btnMixerClick(&w);
    EXPECT_EQ(Arguments(), "--tab=4\n");
    EXPECT_FALSE(w.FMixerWnd);
}

TEST_F(VolumeProgramTest, FailedOpenTurnsTheSettingOnAndStartsTheProgramAtOnce) {
    InstallVolumeProgram();
    TZorvane& w = MakeWindow();
    // The id is changed after the window is built, as if the device had vanished while the program
    // was running. Opening the mixer then fails, and the same click turns the setting on and
    // starts the volume program, with no second click needed.
    w.FDeviceId = 5; // a device the server no longer has
    w.btnMixerClick(&w);
    EXPECT_TRUE(w.FUseSystemMixer);
    EXPECT_FALSE(w.FMixerWnd);
    EXPECT_EQ(Arguments(), "--tab=4\n");
    // Closing the window is what writes the settings, so the file can be checked only after this.
    w.close();
    EXPECT_NE(ReadSettings().find("UseSystemMixer=1\n"), std::string::npos) << "the settings file keeps it";
}

// The bin folder is left empty, so there is nothing to start. The click must pass quietly: no
// window and no message box.
TEST_F(VolumeProgramTest, MissingVolumeProgramDoesNothing) {
    WriteSettings("[General]\nUseSystemMixer=1\n");
    TZorvane& w = MakeWindow();
    w.btnMixerClick(&w);
    EXPECT_FALSE(w.FMixerWnd);
    EXPECT_TRUE(FBoxes.Boxes.empty());
}

} // namespace
} // namespace zorvane::testing
