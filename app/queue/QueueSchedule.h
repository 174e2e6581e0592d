// When a queue entry is due: the rule of the runner that needs no window (GUI thread only).
#pragma once

#include "queue/queue.h"

#include <QDateTime>
#include <cstdint>
#include <optional>

// An entry stays due for this long after its start, both ends included.
constexpr std::int64_t QueueWindowSeconds = 30;

// The start of the entry's occurrence that Now lies in, or nothing when the entry is not due: it is
// disabled, not for today, or its start or length does not parse.
std::optional<QDateTime> DueStart(const TQueue& Entry, const QDateTime& Now);

// The entry's length in whole seconds; nothing when it does not parse.
std::optional<std::int32_t> QueueLengthSeconds(const TQueue& Entry);

// Whether a device index of an entry names an entry of MixerDevices (0 = the system default).
bool QueueDeviceKnown(std::int32_t Device);
