// The main window records MP3 from the private sound server's default source for 60 s (ZORVANE_BENCH_SECONDS
// to change it) while a tone that swells and fades three times a second, so that the meters move, plays
// into the default sink, and ffmpeg records the same source for the same
// time beside it. Counters: the CPU seconds of both and their ratio (target at most 1.0), and the meters'
// latency from a filled capture buffer (the capture thread's post to the GUI thread) to the left meter
// painted (target under 50 ms). Offscreen, with settings in a temporary folder; needs PULSE_SERVER.
#include "ProgramBench.h"
#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"
#include "start/ProgramFolder.h"
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace programbench;

using Clock = std::chrono::steady_clock;

std::atomic<Clock::rep> LastCaptureWake{0};

// Engine messages from the capture thread mark a filled buffer; then the usual wake.
void TimedWake(void* Context) {
    if (QThread::currentThread() != qApp->thread()) {
        LastCaptureWake.store(Clock::now().time_since_epoch().count());
    }
    WakeGuiThread(Context);
}

// Collects the latency of every paint of the left meter.
class PaintWatch : public QObject {
public:
    std::vector<double> LatencyMs;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            const Clock::rep wake = LastCaptureWake.load();
            if (wake != 0) {
                const auto now = Clock::now().time_since_epoch().count();
                LatencyMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::duration(now - wake)).count());
            }
        }
        return QObject::eventFilter(Watched, Event);
    }
};

void RecordMp3WithMeters(benchmark::State& state) {
    if (SkippedWithoutServer(state)) {
        return;
    }
    const int seconds = RunSeconds();
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    QProcess tone;
    QProcess player;
    tone.setStandardOutputProcess(&player);
    tone.start("sox", {"-n", "-r", "44100", "-c", "2", "-t", "wav", "-", "synth",
                       QString::number(seconds + 10), "sine", "1000", "vol", "0.5", "tremolo", "3", "80"});
    player.start("paplay", {});
    player.waitForStarted();

    for (auto _ : state) {
        TZorvane window(ProgramFolderPath());
        window.show();
        PaintWatch watch;
        window.ui->imLeft->installEventFilter(&watch);
        window.FRecordType = RECORD_TYPE_MP3;
        window.FAutoName = false;
        window.FFileName = folder.filePath("zorvane.mp3");

        const pid_t ffmpeg = Spawn({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "pulse", "-i",
                                    "test_sink.monitor", "-t", std::to_string(seconds), "-c:a", "libmp3lame",
                                    "-b:a", "128k", "-y", folder.filePath("ffmpeg.mp3").toStdString()});
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        window.tbRecordClick(nullptr);
        if (!window.FRecording) {
            state.SkipWithError("the recording did not start");
            break;
        }
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, [&] {
            window.btnStopClick(nullptr);
            loop.quit();
        });
        loop.exec();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);

        rusage peer{};
        int status = 0;
        if (ffmpeg < 0 || wait4(ffmpeg, &status, 0, &peer) != ffmpeg) {
            state.SkipWithError("ffmpeg did not run");
            break;
        }
        const double program = CpuSeconds(after) - CpuSeconds(before);
        state.counters["cpu_program_s"] = program;
        state.counters["cpu_ffmpeg_s"] = CpuSeconds(peer);
        state.counters["cpu_ratio"] = program / CpuSeconds(peer);
        std::vector<double>& latency = watch.LatencyMs;
        std::sort(latency.begin(), latency.end());
        if (!latency.empty()) {
            state.counters["meter_paints"] = static_cast<double>(latency.size());
            state.counters["latency_median_ms"] = latency[latency.size() / 2];
            state.counters["latency_p99_ms"] = latency[latency.size() * 99 / 100];
            state.counters["latency_max_ms"] = latency.back();
        }
    }
    tone.kill();
    player.kill();
    tone.waitForFinished();
    player.waitForFinished();
}
BENCHMARK(RecordMp3WithMeters)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return programbench::RunWithTheProgram(argc, argv, TimedWake);
}
