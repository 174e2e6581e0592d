// The main window on a desktop of its own (Xvfb and openbox, started by DesktopQtTestMain.cpp), bound to the
// engine and the private sound server, its buttons and seek knob worked with xdotool as a user works them: a
// recording made from the window comes back whole from the default sink for each format, a seek while playing
// plays only the rest, and Stop cuts the playback. What is heard is the test sink's monitor.
#include "CaseNames.h"
#include "TransBtn/TTransparentButton.h"
#include "WavBytes.h"
#include "ZorvaneFixture.h"
#include "desktop/DesktopSession.h"
#include "engine/EngineBridge.h"
#include "engine/RecordIO.h"
#include "ui_Zorvane.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <numbers>

namespace zorvane::testing {
namespace {

constexpr int Rate = 44100;
constexpr int WindowFrames = Rate / 100; // 10 ms

// A 16-bit stereo WAV file: a tone at half of full scale whose frequency is FirstHz for the first half.
QByteArray ToneWav(double seconds, double firstHz, double secondHz) {
    const auto frames = static_cast<std::uint32_t>(seconds * Rate);
    double phase = 0;
    return PcmWav(Rate, 2, frames, [&](std::uint32_t i) {
        phase += 2.0 * std::numbers::pi * (i < frames / 2 ? firstHz : secondHz) / Rate;
        return static_cast<std::int16_t>(std::lround(16384.0 * std::sin(phase)));
    });
}

// Seconds of tone heard, by 10 ms windows of the left channel, told apart by their zero crossings: below
// 2 kHz and above it.
struct Heard {
    double LowSeconds = 0;
    double HighSeconds = 0;
    double Seconds() const { return LowSeconds + HighSeconds; }
};

Heard Listen(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(raw.constData());
    const qsizetype frames = raw.size() / 4;
    Heard heard;
    for (qsizetype start = 0; start + WindowFrames <= frames; start += WindowFrames) {
        double sum = 0;
        int crossings = 0;
        for (qsizetype i = start; i < start + WindowFrames; ++i) {
            const double v = samples[2 * i];
            sum += v * v;
            crossings += i > start && (samples[2 * i - 2] < 0) != (v < 0) ? 1 : 0;
        }
        if (std::sqrt(sum / WindowFrames) < 3000) {
            continue;
        }
        (crossings > 40 ? heard.HighSeconds : heard.LowSeconds) += 0.01;
    }
    return heard;
}

void Pump(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // A loop that sleeps between events, so that the window's idle rule runs as in the program.
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void PumpFor(int ms) {
    Pump([] { return false; }, ms);
}

class PlaybackEndToEndTest : public ZorvaneTest {
protected:
    void SetUp() override {
        desktop::DesktopSession* desktop = desktop::ProgramDesktop();
        ASSERT_NE(desktop, nullptr);
        if (!desktop->Missing().isEmpty()) {
            GTEST_SKIP() << desktop->Missing().toStdString()
                         << " is not installed (scripts/install-deps.sh test)";
        }
        ASSERT_TRUE(desktop->Failure().isEmpty()) << desktop->Failure().toStdString();
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            GTEST_SKIP()
                << "needs the private sound server: start scripts/pulse-server.sh (scripts/test.sh does)";
        }
        for (const char* tool : {"xdotool", "paplay", "parec", "ffprobe"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        ZorvaneTest::SetUp();
        BindRecordLibrary();
        ASSERT_STREQ(RecordLibraryError(), "");
        InstallQueueWake();
        FRoot = FFolder.path() + QLatin1Char('/');
    }

    void TearDown() override {
        for (QProcess* process : {&FTone, &FMonitor}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
        if (FWindow) {
            FWindow->tbStopPlaybackClick(nullptr);
            Pump([] { return false; }, 300);
            FWindow->EndRecordingAtExit();
        }
        ZorvaneTest::TearDown();
        win::SetQueueWakeHook(nullptr, nullptr);
    }

    TZorvane& ShowWindow(int recordType) {
        WriteSettings("[set]\nRecordType=" + std::to_string(recordType) + "\n[AutoName]\nEnable=0\n");
        TZorvane& window = MakeWindow();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        PumpFor(300);
        return window;
    }

    // Sets the target as the save dialog would; the visibility rule then shows Play.
    void Target(TZorvane& window, const QString& name) {
        window.FFileName = name;
        PumpFor(100);
    }

    static void Xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    static QStringList At(const QPoint& p) {
        return {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())};
    }

    static void Click(QWidget* widget) {
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        Xdotool(At(widget->mapToGlobal(widget->rect().center())) + QStringList{"click", "1"});
        PumpFor(50);
    }

    void PlayTone() {
        QFile tone(FRoot + "tone.wav");
        ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
        tone.write(ToneWav(30, 1000, 1000));
        tone.close();
        FTone.start("paplay", {tone.fileName()});
        ASSERT_TRUE(FTone.waitForStarted());
        PumpFor(500);
    }

    void StopTone() {
        FTone.kill();
        FTone.waitForFinished();
        PumpFor(300);
    }

    void StartListening() {
        FMonitor.start("parec", {"--device=test_sink.monitor", "--latency-msec=20", "--format=s16le",
                                 "--rate=44100", "--channels=2", "--raw"});
        ASSERT_TRUE(FMonitor.waitForStarted());
        PumpFor(300);
    }

    Heard StopListening() {
        PumpFor(300);
        FMonitor.terminate();
        FMonitor.waitForFinished();
        return Listen(FMonitor.readAllStandardOutput());
    }

    static bool Idle(TZorvane& w) { return !w.FPlaying && w.ui->tbPlayIt->ImageIndex() == 3; }

    QString FRoot;
    QProcess FTone;
    QProcess FMonitor;
};

struct FormatCase {
    const char* Name;
    int RecordType;
    const char* Suffix;
};
using testsupport::PrintTo;

class RecordedPlaybackTest : public PlaybackEndToEndTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RecordedPlaybackTest, ComesBackWhole) {
    const FormatCase& c = GetParam();
    TZorvane& window = ShowWindow(c.RecordType);
    const QString file = FRoot + "a" + c.Suffix;
    Target(window, file);
    PlayTone();
    Click(window.ui->tbRec);
    Pump([&] { return window.FRecording; }, 10000);
    ASSERT_TRUE(window.FRecording) << c.Name;
    PumpFor(5000);
    Click(window.ui->tbStop);
    Pump([&] { return !window.FRecording; }, 30000);
    ASSERT_FALSE(window.FRecording) << c.Name;
    StopTone();

    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble();
    ASSERT_GT(seconds, 4.5) << c.Name;

    StartListening();
    Click(window.ui->tbPlayIt);
    EXPECT_TRUE(window.FPlaying) << c.Name;
    Pump([&] { return Idle(window); }, 30000);
    EXPECT_TRUE(Idle(window)) << c.Name << ": the end of the file is reported";
    const Heard heard = StopListening();
    EXPECT_NEAR(heard.Seconds(), seconds, 0.1) << c.Name;
    EXPECT_TRUE(FBoxes.Boxes.empty()) << c.Name << ": " << FBoxes.Boxes.front().Text;
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordedPlaybackTest,
                         ::testing::Values(FormatCase{"WAV", 0, ".wav"}, FormatCase{"MP3", 1, ".mp3"},
                                           FormatCase{"WMA", 2, ".wma"}));

// Ten seconds: 1 kHz in the first half, 3 kHz in the second.
class TwoToneTest : public PlaybackEndToEndTest {
protected:
    TZorvane& PlayTwoTones() {
        QFile tones(FRoot + "tones.wav");
        EXPECT_TRUE(tones.open(QIODevice::WriteOnly));
        tones.write(ToneWav(10, 1000, 3000));
        tones.close();
        TZorvane& window = ShowWindow(0);
        Target(window, tones.fileName());
        StartListening();
        Click(window.ui->tbPlayIt);
        Pump([&] { return window.FPlayPos >= 1000; }, 20000);
        EXPECT_GE(window.FPlayPos, 1000);
        return window;
    }
};

TEST_F(TwoToneTest, SeekToTheMiddlePlaysOnlyTheRest) {
    TZorvane& window = PlayTwoTones();
    QLabel* knob = window.ui->imTrackButton;
    const QPoint press = knob->mapToGlobal(knob->rect().center());
    Xdotool(At(press) + QStringList{"mousedown", "1"});
    Pump([&] { return window.FSeeking; }, 10000);
    ASSERT_TRUE(window.FSeeking);
    // The knob's left edge at the middle of its way: 5 of the 10 seconds.
    const int middle = (window.FSeekMin + window.FSeekMax) / 2;
    const QPoint to(window.FDragCursor.x() + middle - window.FDragLeft, press.y() + 40);
    Xdotool(At(to) + QStringList{"mouseup", "1"});
    Pump([&] { return !window.FSeeking; }, 10000);
    EXPECT_TRUE(window.FPlaying);
    EXPECT_GE(window.FPlayPos, 5000);
    Pump([&] { return Idle(window); }, 30000);
    const Heard heard = StopListening();
    EXPECT_NEAR(heard.HighSeconds, 5.0, 0.1) << "the whole second half";
    EXPECT_LT(heard.LowSeconds, 3.0) << "not the rest of the first half";
}

TEST_F(TwoToneTest, StopCutsThePlayback) {
    TZorvane& window = PlayTwoTones();
    Pump([&] { return window.FPlayPos >= 1500; }, 20000);
    // The position when the click arrives; what was queued behind it must not be heard.
    double atStop = 0;
    window.ui->tbStopPlayback->OnClick = [&](QObject* Sender) {
        atStop = window.FPlayPos / 1000.0;
        window.tbStopPlaybackClick(Sender);
    };
    Click(window.ui->tbStopPlayback);
    EXPECT_TRUE(Idle(window));
    PumpFor(1000);
    const Heard heard = StopListening();
    EXPECT_LT(heard.Seconds(), atStop + 0.6);
    EXPECT_EQ(heard.HighSeconds, 0);
}

} // namespace
} // namespace zorvane::testing
