// The program itself under Xvfb with the private sound server: while the test plays a tone into the default
// sink, a command-line recording of the default source ends the program by itself with the file finished,
// about as long as asked, holding the tone, and without writing the settings file.
#include "CaseNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// The tone has to outlast the start of Xvfb and the program as well as the recording, hence ten
// times RecordSeconds. If it ended early, the mean volume check would fail.
constexpr int ToneSeconds = 30;
// Must agree with the "-t3" in both test cases, because the duration limits are worked out from
// it.
constexpr int RecordSeconds = 3;
constexpr int ProcessWaitMs = 60000; // a hang, not a speed

// A 1 kHz tone at half of full scale, 44.1 kHz stereo 16-bit.
QByteArray ToneWav() {
    const std::uint32_t rate = 44100;
    const std::uint32_t frames = rate * ToneSeconds;
    QByteArray bytes;
    // Appends the low bytes of a value, lowest first, as WAV needs on any machine: 44100 is
    // 0xAC44, so put(rate, 4) writes 44 AC 00 00.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes.append("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file, so 36 header bytes are counted
    // besides the samples. 30 seconds are 1,323,000 frames of 4 bytes: 5,292,000 bytes of data and
    // 5,292,036 here.
    put(36 + frames * 4, 4);
    bytes.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(rate, 4);
    put(rate * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes.append("data");
    put(frames * 4, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A peak of 16384 out of 32768 is 20 * log10(0.5), about -6 dB, which is the peak the test
        // looks for in the recording. The same sample goes to the left and the right channel.
        const auto sample = static_cast<std::int16_t>(
            std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate)));
        put(static_cast<std::uint16_t>(sample), 2);
        put(static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

// Runs a program to its end and returns one of its two output streams. A program that can't be
// started gives an empty string, which the callers turn into values that fail their checks.
QString Run(const QString& Program, const QStringList& Arguments, bool Errors = false) {
    QProcess process;
    process.start(Program, Arguments);
    process.waitForFinished(ProcessWaitMs);
    return QString::fromUtf8(Errors ? process.readAllStandardError() : process.readAllStandardOutput());
}

// Text that is no number becomes 0.0, so a missing or unreadable recording fails the lower
// duration limit.
double Duration(const QString& File) {
    return Run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", File})
        .trimmed()
        .toDouble();
}

// max_volume and mean_volume in dB as ffmpeg's volumedetect measures them.
std::pair<double, double> Volumes(const QString& File) {
    // ffmpeg writes the volumedetect results to its log on standard error, hence the last
    // argument. -nostdin keeps it from reading the test's own input.
    const QString log =
        Run("ffmpeg", {"-nostdin", "-i", File, "-af", "volumedetect", "-f", "null", "-"}, true);
    const auto value = [&](const char* name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1: (-?[0-9.]+) dB").arg(QLatin1String(name))).match(log);
        // -1000 dB lies far below both limits, so a log without the value fails the test rather
        // than passing by chance.
        return match.hasMatch() ? match.captured(1).toDouble() : -1000.0;
    };
    return {value("max_volume"), value("mean_volume")};
}

// One command line together with the settings it starts from. "@" is replaced in Arguments as well
// as in Settings.
struct EndToEndCase {
    const char* Label;
    const char* Settings; // "@" stands for the test's folder
    QStringList Arguments;
    const char* Folder; // where the recording lands, below the test's folder
    const char* Suffix;
};

void PrintTo(const EndToEndCase& c, std::ostream* out) {
    *out << "Label=" << testsupport::Quoted(c.Label);
}

class EndToEndTest : public ::testing::TestWithParam<EndToEndCase> {
protected:
    // A skip or a failed assertion leaves SetUp early. The test body is then not run, but TearDown
    // still is, possibly with FTone not started.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            GTEST_SKIP() << "PULSE_SERVER is not set: start scripts/pulse-server.sh (scripts/test.sh does)";
        }
        for (const char* tool : {"xvfb-run", "paplay", "ffprobe", "ffmpeg"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        ASSERT_TRUE(FFolder.isValid());
        QFile tone(FFolder.filePath("tone.wav"));
        ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
        tone.write(ToneWav());
        tone.close();
        FTone.start("paplay", {tone.fileName()});
        ASSERT_TRUE(FTone.waitForStarted());
    }

    // The tone is usually still playing when a test ends. Waiting after the kill makes sure the
    // player has gone before the folder with its file is removed.
    void TearDown() override {
        if (FTone.state() != QProcess::NotRunning) {
            FTone.kill();
            FTone.waitForFinished();
        }
    }

    QTemporaryDir FFolder;
    QProcess FTone;
};

TEST_P(EndToEndTest, RecordsTheToneAndEndsByItself) {
    const EndToEndCase& c = GetParam();
    // Ends in a slash because "@" is followed directly by a name: with the folder /tmp/x,
    // "Path=@auto" becomes "Path=/tmp/x/auto".
    const QString root = FFolder.path() + QLatin1Char('/');
    const QString config = root + "config/zorvane";
    ASSERT_TRUE(QDir().mkpath(config));
    const QByteArray settings = QString::fromUtf8(c.Settings).replace('@', root).toUtf8();
    {
        // The surrounding block closes the file, so its content is on disk before the program
        // starts and reads it.
        QFile file(config + "/set.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    // -a lets xvfb-run pick a free display number, so test runs side by side don't collide. -s
    // takes the whole screen description as one argument.
    QStringList arguments{"-a", "-s", "-screen 0 800x600x24", QStringLiteral(ZORVANE_RUNTIME_DIR "/zorvane")};
    for (const QString& argument : c.Arguments) {
        arguments.append(QString(argument).replace('@', root));
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program at the set.ini written above, which also keeps the user's own settings
    // out of the test. The platform is fixed to xcb so that the window goes to Xvfb even if the
    // environment names another one.
    environment.insert("XDG_CONFIG_HOME", root + "config");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    program.start("xvfb-run", arguments);
    ASSERT_TRUE(program.waitForFinished(ProcessWaitMs)) << c.Label << ": the program did not end by itself";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.Label;
    EXPECT_EQ(program.exitCode(), 0) << c.Label << "\n" << program.readAllStandardError().toStdString();

    const QStringList recorded =
        QDir(root + c.Folder).entryList({QStringLiteral("*") + c.Suffix}, QDir::Files);
    // The automatic name isn't known beforehand, so the file is found by its suffix. Exactly one
    // is required: none means nothing was recorded, and two means the recording was split.
    ASSERT_EQ(recorded.size(), 1) << c.Label << ": " << recorded.join(", ").toStdString();
    const QString file = root + c.Folder + "/" + recorded.front();
    const double seconds = Duration(file);
    // The limits are 2.5 and 3.6 seconds, which leaves room for whole audio buffers and encoder
    // padding at the ends.
    EXPECT_GT(seconds, RecordSeconds - 0.5) << c.Label;
    EXPECT_LT(seconds, RecordSeconds + 0.6) << c.Label;
    const auto [peak, mean] = Volumes(file);
    EXPECT_NEAR(peak, -6.0, 1.0) << c.Label << ": the tone at half of full scale";
    // A sine's mean lies 3 dB below its peak, so a full recording measures about -9 dB. If half of
    // it were silent, the mean would drop by another 3 dB to about -12 and reach the limit.
    EXPECT_GT(mean, -12.0) << c.Label << ": the tone all through, not silence";

    QFile after(config + "/set.ini");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), settings) << c.Label << ": the quit writes no settings";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, EndToEndTest,
    ::testing::Values(EndToEndCase{"MP3 into a named file", "[set]\nRecordType=1\n[AutoName]\nEnable=0\n",
                                   QStringList{"-f@out/a.mp3", "-t3", "-q"}, "out", ".mp3"},
                      EndToEndCase{"WAV under an automatic name",
                                   "[set]\nRecordType=0\n[AutoName]\nEnable=0\nPath=@auto\n",
                                   QStringList{"-a", "-t3", "-q"}, "auto", ".wav"}));

} // namespace
