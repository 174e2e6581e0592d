// A recorder (the real engine on the wave layer's test tone) whose queue runner reads the test's clock, with
// entries made in the locale's text forms, and a recorder of the addresses that the desktop is asked to open.
#pragma once

#include "RecordingFixture.h"
#include "queue/QueueAddress.h"
#include "queue/queue.h"

#include <QUrl>

namespace zorvane::testing {

class QueueTest : public RecordingTest {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        QueueAddressOpener = [this](const QUrl& Url) { FOpened.push_back(Url); };
    }

    void TearDown() override {
        RecordingTest::TearDown();
        QueueList.clear();
        QueueAddressOpener = [](const QUrl&) {};
    }

    // The window's own timer is stopped: the test ticks the runner itself, at the clock's time.
    TZorvane& MakeQueueRecorder(const std::string& settings = "[set]\nRecordType=0\n") {
        TZorvane& window = MakeRecorder(settings);
        window.tmQueue->stop();
        window.QueueClock = [this] { return FNow; };
        return window;
    }

    TQueue& AddEntry(const QString& Date, QTime Start, QTime Length, const QString& Target) {
        auto entry = std::make_unique<TQueue>();
        entry->Date = Date;
        entry->StartTime = LongTimeText(Start);
        entry->LengthTime = LongTimeText(Length);
        entry->TargetFile = Target;
        entry->Device = 0;
        entry->Line = -1;
        entry->RecordType = 0;
        entry->AutoName = false;
        QueueList.push_back(std::move(entry));
        return *QueueList.back();
    }

    // Lets the recording clock see Ms more and runs it once.
    void RunClock(TZorvane& window, win::DWORD Ms) {
        Advance(Ms);
        window.tmRecordTimeTimer(window.tmRecordTime);
    }

    // A Thursday morning.
    QDateTime FNow{QDate(2026, 12, 31), QTime(10, 0)};
    std::vector<QUrl> FOpened;
};

} // namespace zorvane::testing
