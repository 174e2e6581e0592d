// The real-time log's lines, their numbers and its file, and the main window's use of them.
#include "window/RealTimeLog.h"

#include "dialogs/MessageBoxes.h"
#include "window/Zorvane.h"

#include <QFile>
#include <QSaveFile>
#include <charconv>

namespace RealTimeLog {

namespace {

// A decimal number without sign or blanks that fits in 32 bits; hand-edited texts give nothing.
std::optional<std::int32_t> DecimalNumber(QStringView Text) {
    const QByteArray digits = Text.toLatin1();
    // std::from_chars would take a leading minus sign, so the first character is checked here and
    // "-5" gives nothing.
    if (digits.isEmpty() || digits.front() < '0' || digits.front() > '9') {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = digits.constData() + digits.size();
    const auto [stop, error] = std::from_chars(digits.constData(), end, value);
    // The first test catches a number too large for 32 bits, such as 2147483648; the second
    // catches trailing characters, as in "12x".
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

QString LogName(const QString& FileName) {
    return FileName + QStringLiteral(".tm");
}

std::int32_t SecondsOfDay(const QTime& Time) {
    return Time.hour() * 3600 + Time.minute() * 60 + Time.second();
}

QString MakeLine(std::int32_t Elapsed, const QTime& Time) {
    // 90 recorded seconds at 10:00:00 give "90=36000".
    return QString::number(Elapsed) + QLatin1Char('=') + QString::number(SecondsOfDay(Time));
}

std::optional<std::int32_t> LineElapsed(const QString& Line) {
    const qsizetype equals = Line.indexOf(QLatin1Char('='));
    return equals < 0 ? std::nullopt : DecimalNumber(QStringView(Line).left(equals));
}

std::optional<std::int32_t> LineTimeOfDay(const QString& Line) {
    const qsizetype equals = Line.indexOf(QLatin1Char('='));
    // Everything after the first "=" must be the number, so "5=6=7" has an elapsed time of 5 but
    // no time of day.
    return equals < 0 ? std::nullopt : DecimalNumber(QStringView(Line).mid(equals + 1));
}

QStringList KeptLines(const QStringList& Lines, std::int32_t Elapsed) {
    QStringList kept;
    for (const QString& line : Lines) {
        const std::optional<std::int32_t> e = LineElapsed(line);
        // Strictly less: a line at Elapsed itself goes, since the new stretch writes its own line
        // for that second. A recording from 0 therefore keeps no old line.
        if (e && *e < Elapsed) {
            kept.append(line);
        }
    }
    return kept;
}

std::int32_t RealTimeBase(const QStringList& Lines, std::int32_t PositionMs, bool LogOn, bool Playing) {
    const std::int32_t seconds = PositionMs / 1000;
    if (!LogOn || (seconds == 0 && !Playing)) {
        return 0;
    }
    // Searched from the end, so the latest stretch begun by then wins. With "0=36000" and
    // "60=36300", a position of 90000 ms gives 36300 - 60 = 36240; adding the 90 seconds gives
    // 36330, which is 10:05:30.
    for (auto line = Lines.crbegin(); line != Lines.crend(); ++line) {
        const std::optional<std::int32_t> e = LineElapsed(*line);
        if (!e || *e > seconds) {
            continue;
        }
        // A line whose time of day cannot be read is passed over, and the search goes on to
        // earlier lines.
        if (const std::optional<std::int32_t> s = LineTimeOfDay(*line)) {
            return *s - *e;
        }
    }
    return 0;
}

QStringList ReadLines(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Strips LF and CR LF endings alike; a blank line stays in the list as an empty text.
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        lines.append(QString::fromLatin1(line));
    }
    return lines;
}

bool WriteLines(const QString& Path, const QStringList& Lines) {
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QString& line : Lines) {
        file.write(line.toLatin1() + "\r\n");
    }
    // QSaveFile remembers a failed write, so the unchecked writes above show up here as false and
    // the old file stays.
    return file.commit();
}

} // namespace RealTimeLog

// The main window's side: the log of the recording written at its start and at every resume, read at
// every play start.

void TZorvane::AppendRealTimeLog() {
    const QString name = RealTimeLog::LogName(FFileName);
    // StartRecording clears the list, so the old file is read and trimmed only for a recording's
    // first line; a resume adds to the lines in memory and the whole file is written again.
    if (FTimeLog->isEmpty()) {
        FTimeLogFailed = false;
        FTimeLog->append(RealTimeLog::KeptLines(RealTimeLog::ReadLines(name), FElapsed));
    }
    FTimeLog->append(RealTimeLog::MakeLine(FElapsed, ClockSource()));
    // The recording goes on without its log; one message per recording says so.
    if (!RealTimeLog::WriteLines(name, *FTimeLog) && !FTimeLogFailed) {
        FTimeLogFailed = true;
        ShowErrorBox(QStringLiteral("Can't write the time log : ") + name, QStringLiteral("Error"));
    }
}

void TZorvane::LoadRealTimeLog() {
    *FTimeLog = RealTimeLog::ReadLines(RealTimeLog::LogName(FFileName));
}

std::int32_t TZorvane::RealTimeBase(std::int32_t Position) const {
    return RealTimeLog::RealTimeBase(*FTimeLog, Position, FLogRealTime, FPlaying);
}
