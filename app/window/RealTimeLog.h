// The real-time log beside a recording (<file>.tm): lines "E=S" tying recorded seconds E to the time of day
// S (seconds since midnight) at which that stretch began. Pure functions over the lines and one file each
// way, so that the window's handlers and the tests share them. GUI thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>
#include <optional>

namespace RealTimeLog {

// The log of a target file: its full name with ".tm" appended.
QString LogName(const QString& FileName);

// Seconds since midnight of a clock time, the milliseconds dropped.
std::int32_t SecondsOfDay(const QTime& Time);

// The line written for a stretch that begins at Elapsed recorded seconds at the time of day Time.
QString MakeLine(std::int32_t Elapsed, const QTime& Time);

// E of a line, when the line holds "=" and the text before the first "=" is a decimal number.
std::optional<std::int32_t> LineElapsed(const QString& Line);
// S of a line, when the text after the first "=" is a decimal number.
std::optional<std::int32_t> LineTimeOfDay(const QString& Line);

// The lines of an old log that a recording starting at Elapsed seconds keeps: those that begin before it.
// A line whose E cannot be read is dropped.
QStringList KeptLines(const QStringList& Lines, std::int32_t Elapsed);

// Seconds to add to the whole seconds of PositionMs to get the time of day at which that audio was
// recorded: S - E of the last line whose E is at most the position; 0 when the log is off, before a
// playback has started at 0, or when no line that can be read qualifies.
std::int32_t RealTimeBase(const QStringList& Lines, std::int32_t PositionMs, bool LogOn, bool Playing);

// The lines of a log file, unchanged; empty when it does not exist or cannot be read.
QStringList ReadLines(const QString& Path);

// Replaces the file by the lines, each ending in CR LF, through a temporary file beside it and a rename,
// so that a failure leaves the old log whole. False when it could not be written.
bool WriteLines(const QString& Path, const QStringList& Lines);

} // namespace RealTimeLog
