// The entry of the main-window benchmarks: offscreen, the engine bridge and its wake hook, the mixer and
// queue units, and the engine library from the executable's folder.
#include "WindowBenchMain.h"

#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InstallEngineBridge();
    win::SetQueueWakeHook(BenchWake, nullptr);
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
