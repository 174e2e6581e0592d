// CPU time of whole playbacks through the engine's player at real-time pace, the test output standing in for
// the sound server, next to a peer tool decoding the same file into nothing in the same run:
//   BM_PlayMp3RealTime: 60 s of 128 kbit/s MP3 against `mpg123 -q -t` (target: ratio at most 1.2);
//   BM_PlayWavRealTime: 60 s of 16-bit stereo WAV against `sox -q FILE -t null -`.
// Debian's mpg123 has no null output module, so its test mode (decode, write nothing) stands for one.
// Counters: cpu_ms (the process: reader, decoder, player and output threads and the host's loop),
// peer_cpu_ms (the peer alone, started without a shell) and cpu_ratio_to_peer.
#include "PlaybackHost.h"
#include "RecordTestFiles.h"
#include "playback/Playback.h"
#include "win/WaveTestBackend.h"
#include "win/Window.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Seconds = 60;

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::int32_t HandBack(void* waveOut, win::WAVEHDR* header) {
    return ReturnPlaybackBuffer(static_cast<win::HWAVEOUT>(waveOut), header);
}

// Runs the peer tool and waits for it; true when it exited with 0.
bool RunPeer(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Plays the file to its end as a host does: blocked in its message loop until the end arrives.
bool PlayToTheEnd(const std::string& fileName, std::int32_t recordType) {
    playbacktest::PlaybackHost host(HandBack);
    const TMusicInfo info{recordType, 0, 0, 0, {}, 0};
    PlayMusicFile(host.Handle(), fileName.c_str(), 0, &info);
    win::MSG message{};
    while (host.Count(WM_PLAYBACK_END) == 0 && win::GetMessageA(&message, nullptr, 0, 0) > 0) {
        win::DispatchMessageA(&message);
    }
    return host.Count(win::MM_WOM_DONE) > 0;
}

void MeasurePlayback(benchmark::State& state, const char* extension, std::int32_t recordType,
                     const std::string& encode, std::vector<std::string> peer) {
    const recordtest::TempFolder folder;
    const std::string file = folder.File(std::string("minute.") + extension);
    const std::string make =
        "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
        std::to_string(Seconds) + " -ac 2 " + encode + " '" + file + "'";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    win::wavetest::Config config;
    config.outputPace = win::wavetest::Pace::RealTime;
    win::wavetest::Enable(config);
    peer.push_back(file);
    if (recordType == RECORD_TYPE_WAV) {
        peer.insert(peer.end(), {"-t", "null", "-"});
    }
    double cpu = 0;
    double peerCpu = 0;
    for (auto _ : state) {
        const double before = CpuSeconds(RUSAGE_SELF);
        if (!PlayToTheEnd(file, recordType)) {
            state.SkipWithError("nothing was played");
            break;
        }
        cpu += CpuSeconds(RUSAGE_SELF) - before;
        const double peerBefore = CpuSeconds(RUSAGE_CHILDREN);
        if (!RunPeer(peer)) {
            state.SkipWithError("the peer tool failed");
            break;
        }
        peerCpu += CpuSeconds(RUSAGE_CHILDREN) - peerBefore;
    }
    win::wavetest::Disable();
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu * 1000 / runs;
    state.counters["peer_cpu_ms"] = peerCpu * 1000 / runs;
    state.counters["cpu_ratio_to_peer"] = cpu / peerCpu;
}

void BM_PlayMp3RealTime(benchmark::State& state) {
    MeasurePlayback(state, "mp3", RECORD_TYPE_MP3, "-c:a libmp3lame -b:a 128k", {"mpg123", "-q", "-t"});
}
BENCHMARK(BM_PlayMp3RealTime)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PlayWavRealTime(benchmark::State& state) {
    MeasurePlayback(state, "wav", RECORD_TYPE_WAV, "-c:a pcm_s16le", {"sox", "-q"});
}
BENCHMARK(BM_PlayWavRealTime)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
