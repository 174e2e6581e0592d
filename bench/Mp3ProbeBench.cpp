// BM_Mp3ProbeOneHour: CMp3Music::GetMusicInfo (what CheckFileInfo does for an MP3 file) on a one-hour
// 128 kbit/s file, through the decoder component, against `ffprobe -show_format` of the same file in the
// same run. Counters: probe_ms, ffprobe_ms and time_ratio_to_ffprobe (our time over ffprobe's: at most 0.5
// is the target).
#include "Mp3Files.h"
#include "mp3/Mp3Music.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MinutesInFile = 60;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One minute encoded without a header frame, repeated: a constant-rate stream of an hour whose length
// only a walk over its frames gives exactly.
std::string MakeHourFile(const mp3dectest::TempFolder& folder) {
    const std::string minute = folder.File("minute.mp3");
    const std::string hour = folder.File("hour.mp3");
    const int status =
        mp3dectest::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                "sine=frequency=1000:sample_rate=44100:duration=60", "-ac", "2", "-c:a",
                                "libmp3lame", "-b:a", "128k", "-write_xing", "0", minute});
    if (status != 0) {
        return {};
    }
    const std::string bytes = recordtest::ReadBytes(minute);
    std::ofstream out(hour, std::ios::binary);
    for (int i = 0; i < MinutesInFile; ++i) {
        out << bytes;
    }
    return out ? hour : std::string();
}

void BM_Mp3ProbeOneHour(benchmark::State& state) {
    const mp3dectest::TempFolder folder;
    const std::string file = MakeHourFile(folder);
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the one-hour file");
        return;
    }
    CMp3Music warmUp(file.c_str()); // loads and starts the component
    if (!warmUp.GetMusicInfo() || warmUp.MusicAttributes.DurationMs < 3599000) {
        state.SkipWithError("the probe failed or gave a wrong length");
        return;
    }
    double probeMs = 0;
    double ffprobeMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CMp3Music music(file.c_str());
        benchmark::DoNotOptimize(music.GetMusicInfo());
        const double ours = MsSince(start);
        start = Clock::now();
        const int status =
            mp3dectest::RunProgram({"ffprobe", "-v", "error", "-show_format", "-o", "/dev/null", file});
        const double theirs = MsSince(start);
        if (status != 0) {
            state.SkipWithError("ffprobe failed");
            return;
        }
        probeMs += ours;
        ffprobeMs += theirs;
        state.SetIterationTime(ours / 1000);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["probe_ms"] = probeMs / runs;
    state.counters["ffprobe_ms"] = ffprobeMs / runs;
    state.counters["time_ratio_to_ffprobe"] = probeMs / ffprobeMs;
}
BENCHMARK(BM_Mp3ProbeOneHour)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
