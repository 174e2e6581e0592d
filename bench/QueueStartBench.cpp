// Start accuracy of the recording queue in real time: ten entries fall due two seconds apart, each one second
// long, and the main window records them from the private sound server's default source. Counters: the
// delay from each entry's start time to its first captured buffer (the capture thread's first post to the GUI
// thread after the start), median and maximum (target: maximum under 600 ms; the runner ticks every
// 500 ms). Offscreen, with settings in a temporary folder; needs PULSE_SERVER.
#include "ProgramBench.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"
#include "start/ProgramFolder.h"
#include "window/Zorvane.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <mutex>
#include <vector>

namespace {

constexpr int EntryCount = 10;
constexpr int SpacingSeconds = 2;

std::mutex WakesLock;
std::vector<qint64> CaptureWakes; // wall-clock ms of every post from another thread than the GUI's

std::vector<QDateTime> AddEntries(const QString& Folder) {
    std::vector<QDateTime> starts;
    QDateTime first = QDateTime::currentDateTime().addSecs(SpacingSeconds);
    first.setTime(QTime(first.time().hour(), first.time().minute(), first.time().second()));
    for (int i = 0; i < EntryCount; ++i) {
        const QDateTime start = first.addSecs(i * SpacingSeconds);
        auto entry = std::make_unique<TQueue>();
        entry->Date = QStringLiteral("EveryDay");
        entry->StartTime = LongTimeText(start.time());
        entry->LengthTime = LongTimeText(QTime(0, 0, 1));
        entry->TargetFile = Folder + QStringLiteral("/entry%1.wav").arg(i);
        entry->Device = 0;
        entry->Line = -1;
        entry->RecordType = 0;
        entry->AutoName = false;
        QueueList.push_back(std::move(entry));
        starts.push_back(start);
    }
    return starts;
}

void QueueStartDelay(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        state.SkipWithError("PULSE_SERVER is not set: start scripts/pulse-server.sh first");
        return;
    }
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    for (auto _ : state) {
        TZorvane window(ProgramFolderPath());
        window.FRecordType = RECORD_TYPE_WAV;
        QueueList.clear();
        CaptureWakes.clear();
        const std::vector<QDateTime> starts = AddEntries(folder.path());
        QEventLoop loop;
        QTimer::singleShot((EntryCount + 1) * SpacingSeconds * 1000 + 1000, &loop, &QEventLoop::quit);
        loop.exec();
        window.btnStopClick(nullptr);

        std::vector<double> delays;
        const std::lock_guard<std::mutex> hold(WakesLock);
        for (const QDateTime& start : starts) {
            const qint64 due = start.toMSecsSinceEpoch();
            const auto first = std::lower_bound(CaptureWakes.begin(), CaptureWakes.end(), due);
            if (first != CaptureWakes.end() && *first - due < SpacingSeconds * 1000) {
                delays.push_back(static_cast<double>(*first - due));
            }
        }
        std::sort(delays.begin(), delays.end());
        state.counters["entries_started"] = static_cast<double>(delays.size());
        if (!delays.empty()) {
            state.counters["delay_median_ms"] = delays[delays.size() / 2];
            state.counters["delay_max_ms"] = delays.back();
        }
        QueueList.clear();
    }
}
BENCHMARK(QueueStartDelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Every post from the capture thread is a filled buffer; then the usual wake.
void CaptureWake(void* Context) {
    if (QThread::currentThread() != qApp->thread()) {
        const std::lock_guard<std::mutex> hold(WakesLock);
        CaptureWakes.push_back(QDateTime::currentMSecsSinceEpoch());
    }
    WakeGuiThread(Context);
}

} // namespace

int main(int argc, char** argv) {
    return programbench::RunWithTheProgram(argc, argv, CaptureWake);
}
