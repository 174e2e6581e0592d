// The recording queue's entries, the flag that turns them all off, and the text forms of their dates and
// times in the locale's formats (GUI thread only).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One scheduled recording.
struct TQueue {
    QString Date;       // "EveryDay", an English weekday name, or a date in the locale's short format
    QString StartTime;  // the locale's long time format
    QString LengthTime; // the same format
    QString TargetFile;
    QString URL;             // opened when the recording has started; empty = none
    std::int32_t Device = 0; // index into MixerDevices
    std::int32_t Line = 0;   // recording-line index; -1 = none chosen
    std::int32_t RecordType = 1;
    bool Enable = true;
    bool AutoName = true;
    // The start of the occurrence that the runner has taken up last, so that it runs once; never saved.
    QDateTime TriedStart;
};

// The entries in schedule order; the list owns them.
extern std::vector<std::unique_ptr<TQueue>> QueueList;
extern bool QueueDisabled;
// "Monday" to "Sunday"; the index is that of the dialog's weekday list.
extern const std::array<QString, 7> WeekDayNames;

// Leaves QueueList empty; runs once before the main window exists.
void InitQueueUnit();

// A date in the locale's short format, a time of day in its long format (without a time zone).
QString ShortDateText(const QDate& Day);
QString LongTimeText(const QTime& Time);
// The reverse; nothing when the text does not parse under the current formats.
std::optional<QDate> ParseShortDate(const QString& Text);
std::optional<QTime> ParseLongTime(const QString& Text);

// Splits a time text into its parts (milliseconds dropped); false, with the parts 0, when it does not parse.
bool DecodeTimeString(const QString& Text, std::uint16_t& Hour, std::uint16_t& Minute, std::uint16_t& Second);
// True when Name is one of WeekDayNames (exact) and Today is that weekday.
bool IsTodayWeekDay(const QString& Name, const QDate& Today);
