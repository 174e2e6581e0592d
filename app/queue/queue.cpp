// The recording queue's globals and the locale forms of its texts.
#include "queue/queue.h"

#include <QLocale>
#include <QRegularExpression>

std::vector<std::unique_ptr<TQueue>> QueueList;
bool QueueDisabled = false;
const std::array<QString, 7> WeekDayNames = {QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                             QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                             QStringLiteral("Friday"),    QStringLiteral("Saturday"),
                                             QStringLiteral("Sunday")};

namespace {

// Qt's long time format ends in the time zone, which a length has not: it is left out.
QString LongTimeFormat() {
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return QLocale().timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

QString ShortDateFormat() {
    return QLocale().dateFormat(QLocale::ShortFormat);
}

} // namespace

void InitQueueUnit() {
    QueueList.clear();
}

QString ShortDateText(const QDate& Day) {
    return QLocale().toString(Day, ShortDateFormat());
}

QString LongTimeText(const QTime& Time) {
    return QLocale().toString(Time, LongTimeFormat());
}

std::optional<QDate> ParseShortDate(const QString& Text) {
    const QString format = ShortDateFormat();
    QDate day = QLocale().toDate(Text, format);
    if (!day.isValid()) {
        return std::nullopt;
    }
    // Two-digit years are read into the 1900s; the queue's days lie in this century.
    if (!format.contains(QLatin1String("yyyy")) && day.year() < 2000) {
        day = day.addYears(100);
    }
    return day;
}

std::optional<QTime> ParseLongTime(const QString& Text) {
    const QTime time = QLocale().toTime(Text, LongTimeFormat());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

bool DecodeTimeString(const QString& Text, std::uint16_t& Hour, std::uint16_t& Minute,
                      std::uint16_t& Second) {
    const std::optional<QTime> parsed = ParseLongTime(Text);
    const QTime time = parsed.value_or(QTime(0, 0));
    Hour = static_cast<std::uint16_t>(time.hour());
    Minute = static_cast<std::uint16_t>(time.minute());
    Second = static_cast<std::uint16_t>(time.second());
    return parsed.has_value();
}

bool IsTodayWeekDay(const QString& Name, const QDate& Today) {
    for (std::size_t i = 0; i < WeekDayNames.size(); ++i) {
        // Qt counts Monday 1 to Sunday 7, as the names' order does.
        if (Name == WeekDayNames[i]) {
            return Today.dayOfWeek() == static_cast<int>(i) + 1;
        }
    }
    return false;
}
