// The real-time log without a window: its lines and numbers, what a continued recording keeps, the time of
// day each position shows, hand-edited lines, and a file that cannot be replaced.
#include "window/RealTimeLog.h"

#include "CaseNames.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::PrintTo;

// A file that cannot be opened gives a marker text, so it differs from an empty one. Reading
// without text mode keeps the carriage returns that the checks look for.
std::string ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

// Lines hold "elapsed seconds=second of the day", while the position is in milliseconds. Base is
// what must be added to the position in seconds to get the time of day.
struct BaseCase {
    const char* Name;
    QStringList Lines;
    std::int32_t PositionMs;
    bool LogOn;
    bool Playing;
    std::int32_t Base;
};

class RealTimeBaseTest : public ::testing::TestWithParam<BaseCase> {};

TEST_P(RealTimeBaseTest, GivesTheSecondsToAdd) {
    const BaseCase& c = GetParam();
    EXPECT_EQ(RealTimeLog::RealTimeBase(c.Lines, c.PositionMs, c.LogOn, c.Playing), c.Base) << c.Name;
}

// The first stretch begins at 10:00:00 (36000) and the second, 60 recorded seconds later, at
// 10:05:00 (36300). The pause between them lasted four minutes.
const QStringList TwoStretches{QStringLiteral("0=36000"), QStringLiteral("60=36300")};
// A third stretch begins at 120 seconds, at 11:00:00 (39600).
const QStringList Continued{QStringLiteral("0=36000"), QStringLiteral("60=36300"),
                            QStringLiteral("120=39600")};

// The last usable line at or before the position counts, and its base is its value minus its key.
// At 90.999 s that is 36300 - 60 = 36240, and 36240 + 90 gives 36330, or 10:05:30. Position 0
// gives no base until playback runs, while a pause at 30 s keeps it. Unreadable, negative or
// oversized numbers are passed over, and the line before them still applies.
INSTANTIATE_TEST_SUITE_P(
    Positions, RealTimeBaseTest,
    ::testing::Values(
        // 10:00:30, 10:05:00 and 10:05:30 on the LED.
        BaseCase{"at 30 s", TwoStretches, 30000, true, true, 36000},
        BaseCase{"at 60 s", TwoStretches, 60000, true, true, 36240},
        BaseCase{"at 90 s", TwoStretches, 90999, true, true, 36240},
        BaseCase{"continued at 130 s", Continued, 130000, true, true, 39480},
        BaseCase{"log off", TwoStretches, 30000, false, true, 0},
        BaseCase{"before playback starts", TwoStretches, 0, true, false, 0},
        BaseCase{"playing at 0", TwoStretches, 0, true, true, 36000},
        BaseCase{"paused at 30 s", TwoStretches, 30000, true, false, 36000},
        BaseCase{"no log", QStringList{}, 30000, true, true, 0},
        BaseCase{"hand-edited numbers skipped",
                 QStringList{QStringLiteral("0=36000"), QStringLiteral("x=1"), QStringLiteral("50=abc"),
                             QStringLiteral("=5"), QStringLiteral("no equals"), QStringLiteral("-5=9")},
                 55000, true, true, 36000},
        BaseCase{"number too large skipped",
                 QStringList{QStringLiteral("0=36000"), QStringLiteral("10=99999999999")}, 20000, true, true,
                 36000}));

struct KeptCase {
    const char* Name;
    std::int32_t Elapsed;
    QStringList Kept;
};

class KeptLinesTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(KeptLinesTest, KeepsTheLinesBeforeTheStart) {
    const KeptCase& c = GetParam();
    // The bad line in the middle must vanish from the result without taking its neighbours along.
    const QStringList old{QStringLiteral("0=36000"), QStringLiteral("bad=1"), QStringLiteral("60=36300")};
    EXPECT_EQ(RealTimeLog::KeptLines(old, c.Elapsed), c.Kept) << c.Name;
}

// A line stays only if its key is below the start. Continuing from 60 s drops 60=36300, because
// the new stretch begins at that same key; starting at 0 keeps nothing.
INSTANTIATE_TEST_SUITE_P(Starts, KeptLinesTest,
                         ::testing::Values(KeptCase{"new file", 0, {}},
                                           KeptCase{"at the end", 120, TwoStretches},
                                           KeptCase{"from 70 s", 70, TwoStretches},
                                           KeptCase{"from 60 s", 60, {QStringLiteral("0=36000")}}));

TEST(RealTimeLogLine, HoldsElapsedAndSecondsOfDay) {
    // Milliseconds are cut, not rounded: 10:00:00.999 is still 10 * 3600 = 36000.
    EXPECT_EQ(RealTimeLog::MakeLine(0, QTime(10, 0, 0, 999)), QStringLiteral("0=36000"));
    EXPECT_EQ(RealTimeLog::MakeLine(125, QTime(23, 59, 59)), QStringLiteral("125=86399"));
    // The ending is added to the full name, so a.mp3 and a.wav in one folder get separate logs.
    EXPECT_EQ(RealTimeLog::LogName(QStringLiteral("/rec/a.mp3")), QStringLiteral("/rec/a.mp3.tm"));
}

TEST(RealTimeLogFile, WritesCrLfLinesAndReadsThemBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.wav.tm"));
    ASSERT_TRUE(RealTimeLog::WriteLines(path, TwoStretches));
    EXPECT_EQ(ReadAll(path), "0=36000\r\n60=36300\r\n");
    EXPECT_EQ(RealTimeLog::ReadLines(path), TwoStretches);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.wav.tm")})
        << "no temporary file is left beside the log";
    // A missing log reads as an empty list, the same as a recording without one.
    EXPECT_TRUE(RealTimeLog::ReadLines(folder.filePath(QStringLiteral("missing.tm"))).isEmpty());
}

// The new content is shorter than the old, so a log cut short or partly overwritten would differ
// from the three lines expected at the end.
TEST(RealTimeLogFile, FailedReplaceKeepsTheOldLogWhole) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.wav.tm"));
    ASSERT_TRUE(RealTimeLog::WriteLines(path, Continued));
    // Without write permission on the folder no file can be created or renamed in it. Root is not
    // bound by this, which is why the write runs with lowered rights.
    ASSERT_EQ(chmod(folder.path().toLocal8Bit().constData(), 0555), 0);
    const std::optional<std::string> written = testsupport::RunUnprivileged(
        [&] { return std::string(RealTimeLog::WriteLines(path, TwoStretches) ? "written" : "refused"); });
    // The permission returns before the skip below can leave the test, since the temporary folder
    // needs it to delete its contents.
    chmod(folder.path().toLocal8Bit().constData(), 0755);
    if (!written) {
        GTEST_SKIP() << "cannot give up root's rights here";
    }
    EXPECT_EQ(*written, "refused");
    EXPECT_EQ(ReadAll(path), "0=36000\r\n60=36300\r\n120=39600\r\n");
}

} // namespace
