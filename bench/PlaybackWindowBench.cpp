// The main window plays a 60 s MP3 of 128 kbit/s (ZORVANE_BENCH_SECONDS to change it) from its Play button
// into the private sound server's default sink, offscreen, until the end of the file; then `mpg123 -q -o
// pulse` plays the same file into the same sink. Counters: the CPU seconds of both and their ratio (target
// at most 1.0); the ratio of the program's audio path alone (every thread but the GUI thread, which draws
// the reels, the meters, the clock and the knob) to mpg123, which has nothing else; and the wakes (context
// switches) per minute and CPU milliseconds of each of the program's threads, by name, and the wakes of
// mpg123 as a whole. Needs PULSE_SERVER, sox and lame (to make the file) and mpg123.
#include "ProgramBench.h"
#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"
#include "start/ProgramFolder.h"
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace programbench;

// The context switches and CPU time of each thread of this process, by thread id, with its name; the last
// reading of a thread that has ended stays. Sampled from a thread of its own, which leaves itself out and
// keeps its own CPU time, so that the program's figure does not count the measuring.
class ThreadReadings {
public:
    struct Thread {
        QString Name;
        long long Switches = 0;
        long long AtStart = -1;
        long long CpuNs = 0;
        long long CpuNsAtStart = -1;
    };

    ThreadReadings() : FSampler([this] { Run(); }) {}
    ~ThreadReadings() { Finish(); }
    // Takes the last reading and ends the sampling.
    void Finish() {
        FStop = true;
        if (FSampler.joinable()) {
            FSampler.join();
        }
    }
    // Marks the start: switches before it do not count.
    void Start() { FStarted = true; }
    double OwnCpuSeconds() const { return static_cast<double>(FOwnCpuNs.load()) / 1e9; }
    std::map<long, Thread> Threads() {
        std::lock_guard guard(FMutex);
        return FThreads;
    }

private:
    void Run() {
        const long self = syscall(SYS_gettid);
        while (!FStop) {
            Sample(self);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        Sample(self);
    }
    void KeepOwnCpu() {
        timespec own{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
        FOwnCpuNs = static_cast<long long>(own.tv_sec) * 1000000000LL + own.tv_nsec;
    }
    void Sample(long Self) {
        const QStringList tids =
            QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::lock_guard guard(FMutex);
        for (const QString& tid : tids) {
            if (tid.toLong() == Self) {
                continue;
            }
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
            if (!status.open(QIODevice::ReadOnly)) {
                continue;
            }
            Thread& thread = FThreads[tid.toLong()];
            long long switches = 0;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Name:")) {
                    thread.Name = QString::fromUtf8(line.mid(5).trimmed());
                } else if (line.contains("ctxt_switches:")) {
                    switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
                }
            }
            thread.Switches = switches;
            if (thread.AtStart < 0) {
                thread.AtStart = FStarted ? 0 : switches;
            }
            QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
            if (schedstat.open(QIODevice::ReadOnly)) {
                thread.CpuNs = schedstat.readAll().split(' ').value(0).toLongLong();
                if (thread.CpuNsAtStart < 0) {
                    thread.CpuNsAtStart = FStarted ? 0 : thread.CpuNs;
                }
            }
        }
        KeepOwnCpu();
    }

    std::mutex FMutex;
    std::map<long, Thread> FThreads;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FStarted{false};
    std::atomic<long long> FOwnCpuNs{0};
    std::thread FSampler;
};

bool MakeMp3(const QString& Path, int Seconds) {
    QProcess tone;
    QProcess encoder;
    tone.setStandardOutputProcess(&encoder);
    tone.start("sox", {"-n", "-r", "44100", "-c", "2", "-t", "wav", "-", "synth", QString::number(Seconds),
                       "sine", "1000", "vol", "0.5"});
    encoder.start("lame", {"--quiet", "-b", "128", "--cbr", "-", Path});
    return tone.waitForFinished(120000) && encoder.waitForFinished(120000) && encoder.exitCode() == 0;
}

void PlayMp3FromTheWindow(benchmark::State& state) {
    if (SkippedWithoutServer(state)) {
        return;
    }
    const int seconds = RunSeconds();
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    const QString file = folder.filePath("music.mp3");
    if (!MakeMp3(file, seconds)) {
        state.SkipWithError("sox and lame could not make the MP3 file");
        return;
    }

    for (auto _ : state) {
        TZorvane window(ProgramFolderPath());
        // The benchmark's own arguments are no command line of the program.
        win::MSG startup{};
        win::PeekMessageA(&startup, window.Handle(), WM_STARTUP, WM_STARTUP, win::PM_REMOVE);
        window.show();
        window.FFileName = file;
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();

        ThreadReadings threads;
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        threads.Start();
        window.tbPlayItClick(nullptr);
        // The end of the file resets the play button; a slow poll, so that it adds next to no wakes.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!window.FPlaying && window.ui->tbPlayIt->ImageIndex() == 3) {
                loop.quit();
            }
        });
        poll.start(1000);
        loop.exec();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        threads.Finish();

        rusage peer{};
        int status = 0;
        const pid_t mpg123 = Spawn({"mpg123", "-q", "-o", "pulse", file.toStdString()});
        if (mpg123 < 0 || wait4(mpg123, &status, 0, &peer) != mpg123 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("mpg123 -o pulse did not play the file");
            break;
        }
        const double program = CpuSeconds(after) - CpuSeconds(before) - threads.OwnCpuSeconds();
        const double minutes = seconds / 60.0;
        state.counters["cpu_program_s"] = program;
        state.counters["cpu_mpg123_s"] = CpuSeconds(peer);
        state.counters["cpu_ratio"] = program / CpuSeconds(peer);
        state.counters["wakes_per_min_mpg123"] =
            static_cast<double>(peer.ru_nvcsw + peer.ru_nivcsw) / minutes;
        // Threads that share a name are told apart by the order in which they started.
        std::map<QString, int> seen;
        double audioSeconds = 0;
        for (const auto& [tid, thread] : threads.Threads()) {
            const double perMinute = static_cast<double>(thread.Switches - thread.AtStart) / minutes;
            const double cpuSeconds = static_cast<double>(thread.CpuNs - thread.CpuNsAtStart) / 1e9;
            if (tid != getpid()) {
                audioSeconds += cpuSeconds;
            }
            const std::string name = thread.Name.toStdString() + "_" + std::to_string(seen[thread.Name]++);
            if (perMinute >= 1) {
                state.counters["wakes_per_min_" + name] = perMinute;
                state.counters["cpu_ms_" + name] = cpuSeconds * 1000;
            }
        }
        state.counters["cpu_audio_ratio"] = audioSeconds / CpuSeconds(peer);
    }
}
BENCHMARK(PlayMp3FromTheWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return programbench::RunWithTheProgram(argc, argv);
}
