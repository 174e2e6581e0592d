// Start-up to the first painted main window against a bare Qt program in the same run (the ratio is the
// figure: target at most 2.0), and the program's CPU over 10 s of idling (target below 0.5 % of one core).
// Both run offscreen with settings in a temporary folder.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QProcessEnvironment ProbeEnvironment(const QTemporaryDir& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", folder.path());
    return environment;
}

// Seconds from the start of the process to its "painted" line.
double TimeToFirstPaint(const char* program, const QTemporaryDir& folder) {
    QProcess process;
    process.setProcessEnvironment(ProbeEnvironment(folder));
    QElapsedTimer clock;
    clock.start();
    process.start(QString::fromLocal8Bit(program), {});
    while (process.waitForReadyRead(10000)) {
        if (process.readAll().contains("painted")) {
            break;
        }
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    process.waitForFinished(10000);
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Medians of runs taken in turns, so that a busy moment of the machine falls on both programs and a single
// slow run moves neither figure.
void StartupToFirstPaint(benchmark::State& state) {
    QTemporaryDir folder;
    std::vector<double> bare;
    std::vector<double> program;
    for (auto _ : state) {
        bare.push_back(TimeToFirstPaint(BARE_PROBE, folder));
        program.push_back(TimeToFirstPaint(ZORVANE_PROBE, folder));
    }
    state.counters["bare_ms"] = 1000 * Median(bare);
    state.counters["zorvane_ms"] = 1000 * Median(program);
    state.counters["ratio"] = Median(program) / Median(bare);
}
BENCHMARK(StartupToFirstPaint)->Iterations(31)->Unit(benchmark::kMillisecond)->UseRealTime();

// User and system CPU of a process in clock ticks, from /proc.
long long CpuTicks(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoll(field);
        } else if (i == 15) {
            stime = std::stoll(field);
        }
    }
    return utime + stime;
}

void IdleCpu(benchmark::State& state) {
    QTemporaryDir folder;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(ProbeEnvironment(folder));
        process.start(ZORVANE_PROGRAM, {});
        process.waitForStarted();
        std::this_thread::sleep_for(std::chrono::seconds(2)); // past the start-up
        const long long before = CpuTicks(process.processId());
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const long long after = CpuTicks(process.processId());
        process.kill();
        process.waitForFinished();
        const double percent = 100.0 * (after - before) / sysconf(_SC_CLK_TCK) / 10.0;
        state.counters["idle_cpu_percent"] = percent;
        std::printf("idle CPU of the program over 10 s: %.2f %% of one core\n", percent);
    }
}
BENCHMARK(IdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
