// The recording queue's entries and the flag that turns them all off (GUI thread only).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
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
};

// The entries in schedule order; the list owns them.
extern std::vector<std::unique_ptr<TQueue>> QueueList;
extern bool QueueDisabled;

// Leaves QueueList empty; runs once before the main window exists.
void InitQueueUnit();
