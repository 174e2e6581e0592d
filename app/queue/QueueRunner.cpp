// The queue runner: the 500 ms scheduler and the run after every stop, and the queue dialog's launcher.
#include "devices/MixerDevices.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/Queue.h"
#include "queue/QueueAddress.h"
#include "queue/QueueSchedule.h"
#include "queue/queue.h"
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <stdexcept>

void TZorvane::RunQueueRunner(QObject* Sender) {
    if (!FStopping && !FClosing) {
        tmQueueTimer(Sender);
    }
}

void TZorvane::tbQueueClick(QObject*) {
    ShowOutsideTopmostBand([this] {
        TfmQueue dialog(*this);
        dialog.move(geometry().center() - dialog.rect().center());
        if (OnShowQueue) {
            OnShowQueue(dialog);
        } else {
            dialog.exec();
        }
    });
}

// While a message of the runner is open, its nested loop fires the timer again: that pass does nothing.
void TZorvane::tmQueueTimer(QObject*) {
    if (FRecording || FPlaying || QueueDisabled || FQueueBusy) {
        return;
    }
    const QScopedValueRollback<bool> busy(FQueueBusy, true);
    const QDateTime now = QueueClock();
    for (std::size_t i = 0; i < QueueList.size(); ++i) {
        TQueue& entry = *QueueList[i];
        const std::optional<QDateTime> start = DueStart(entry, now);
        if (start && entry.TriedStart != *start && StartQueueEntry(entry, *start)) {
            return;
        }
    }
}

// Starts one due entry; false when it is skipped and the next due entry is to be tried.
bool TZorvane::StartQueueEntry(TQueue& Entry, const QDateTime& Start) {
    FQueueLength = QueueLengthSeconds(Entry).value_or(0);
    FRecordType = Entry.RecordType;
    QString name;
    try {
        if (!SettleQueueName(Entry, name)) {
            return false;
        }
    } catch (const std::exception& error) {
        // Each occurrence says it once, not on every tick of its window.
        Entry.TriedStart = Start;
        ShowErrorMessage(QString::fromUtf8(error.what()));
        return true;
    }
    // Taken up now: a start that fails, or a recording shorter than the window, does not run it again.
    Entry.TriedStart = Start;
    const QString address = Entry.URL;
    SetTargetName(name);
    FQueueRecording = true;
    const bool known = QueueDeviceKnown(Entry.Device);
    if (known) {
        SelectDeviceLine(Entry.Device - 1, Entry.Line);
    }
    FMixerWnd = nullptr;
    FAppend = 0;
    FStartPos = 0;
    const std::int32_t deviceId = FDeviceId;
    const auto restore = qScopeGuard([this, deviceId] { FDeviceId = deviceId; });
    FDeviceId = known ? Entry.Device - 1 : -1;
    StartRecording();
    if (!FRecording) {
        FQueueRecording = false;
        return true;
    }
    ShowRecordingStatus();
    if (!address.isEmpty() && !OpenQueueAddress(address)) {
        ShowErrorBox(QStringLiteral("Can't open the address : ") + address, QStringLiteral("Error"));
    }
    return true;
}

// The entry's file, with its folder made. False when the entry is to be skipped: it has no name. A bare
// name goes into the automatic-name folder; a folder that cannot be made throws.
bool TZorvane::SettleQueueName(const TQueue& Entry, QString& Name) {
    Name = Entry.TargetFile;
    if (Entry.AutoName) {
        MakeAutoName(Name);
    }
    if (Name.isEmpty()) {
        return false;
    }
    const bool bare = !Name.contains(QLatin1Char('/'));
    const QString folder = bare ? FAutoNamePath : QFileInfo(Name).absolutePath();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        throw std::runtime_error(("Unable to create directory " + folder).toStdString());
    }
    if (bare) {
        Name = QDir(folder).filePath(Name);
    }
    return true;
}
