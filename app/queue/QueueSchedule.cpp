// The queue's due rule: the day, then a 30-second window from the start time on.
#include "queue/QueueSchedule.h"

#include "devices/MixerDevices.h"

namespace {

bool IsForToday(const QString& Date, const QDate& Today) {
    return Date == QLatin1String("EveryDay") || Date == ShortDateText(Today) || IsTodayWeekDay(Date, Today);
}

} // namespace

std::optional<QDateTime> DueStart(const TQueue& Entry, const QDateTime& Now) {
    if (!Entry.Enable || !IsForToday(Entry.Date, Now.date()) || !QueueLengthSeconds(Entry)) {
        return std::nullopt;
    }
    const std::optional<QTime> time = ParseLongTime(Entry.StartTime);
    if (!time) {
        return std::nullopt;
    }
    // After midnight the start is the next day's, so a window never reaches into the day after.
    const QDateTime start(Now.date(), *time);
    if (start > Now || start.msecsTo(Now) > QueueWindowSeconds * 1000) {
        return std::nullopt;
    }
    return start;
}

std::optional<std::int32_t> QueueLengthSeconds(const TQueue& Entry) {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    if (!DecodeTimeString(Entry.LengthTime, hour, minute, second)) {
        return std::nullopt;
    }
    return hour * 3600 + minute * 60 + second;
}

bool QueueDeviceKnown(std::int32_t Device) {
    return Device >= 0 && static_cast<std::size_t>(Device) < MixerDevices.size();
}
