// What the benchmarks of the program share: CPU seconds from rusage, a peer tool started without a shell,
// the length of a run (ZORVANE_BENCH_SECONDS, 60 s unless set), and the program's start around the runs.
#pragma once

#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"

#include <QApplication>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <vector>

extern char** environ;

namespace programbench {

inline double Seconds(const timeval& Time) {
    return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) / 1e6;
}

inline double CpuSeconds(const rusage& Usage) {
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// The child's pid, or -1 when it could not be started.
inline pid_t Spawn(const std::vector<std::string>& Arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : Arguments) {
        argv.push_back(const_cast<char*>(argument.c_str())); // posix_spawn's signature, not written to
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// True, with the benchmark skipped, when no private sound server is set up.
inline bool SkippedWithoutServer(benchmark::State& State) {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        State.SkipWithError("PULSE_SERVER is not set: start scripts/pulse-server.sh first");
        return true;
    }
    return false;
}

inline int RunSeconds() {
    const int seconds = qEnvironmentVariableIntValue("ZORVANE_BENCH_SECONDS");
    return seconds > 0 ? seconds : 60;
}

// Starts the program's units offscreen as its start-up does, with the engine's wakes going to WakeHook,
// and runs the benchmarks; 1 when the engine could not be loaded.
inline int RunWithTheProgram(int argc, char** argv, void (*WakeHook)(void*) = WakeGuiThread) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InstallEngineBridge();
    win::SetQueueWakeHook(WakeHook, nullptr);
    InitMixerUnit();
    InitQueueUnit();
    if (!BindEngineLibrary()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace programbench
