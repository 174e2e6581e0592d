// WMA playbacks through the exports against the test backend: a playback that ended, by itself or by
// StopPlay, and every CheckFileInfo leave no reader thread and no open file behind, and the player is closed
// once.
#include "CaseNames.h"
#include "PlaybackFixture.h"
#include "WmaTestFiles.h"
#include "win/WaveTestBackend.h"

#include <filesystem>

namespace {

using testsupport::PrintTo;

using namespace playbacktest;
using win::wavetest::Pace;

constexpr int ToneSeconds = 3;
constexpr std::uint64_t ToneBytes = 44100ULL * 4 * ToneSeconds;
// One encoder frame of 2048 stereo 16-bit samples.
constexpr std::uint64_t LastFramePaddingBytes = 2048 * 4;

// What the process holds: its threads and its open file descriptors.
struct THeld {
    std::size_t Threads = 0;
    std::size_t Files = 0;
    bool operator==(const THeld&) const = default;
};

THeld Held() {
    const auto count = [](const char* folder) {
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
            ++entries;
        }
        return entries;
    };
    return {count("/proc/self/task"), count("/proc/self/fd")};
}

std::ostream& operator<<(std::ostream& out, const THeld& held) {
    return out << held.Threads << " threads, " << held.Files << " files";
}

// What the process holds once nothing has come or gone for a while: a thread that has finished its work
// leaves the task list a moment later, longer on a busy machine.
THeld Settled() {
    constexpr int QuietLooks = 10;
    THeld last = Held();
    int quiet = 0;
    testsupport::PumpUntil(
        [&] {
            const THeld now = Held();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
            return quiet >= QuietLooks;
        },
        WaitMs);
    return last;
}

// Dispatches until the process holds no more than it held before.
void ExpectSettlesBackTo(const THeld& before) {
    const auto within = [&] {
        const THeld now = Held();
        return now.Threads <= before.Threads && now.Files <= before.Files;
    };
    EXPECT_TRUE(testsupport::PumpUntil(within, WaitMs)) << "holds " << Held() << ", held " << before;
}

struct PlaybackCase {
    const char* name;
    bool stopWhilePlaying;
    Pace outputPace;
};

class WmaPlayback : public EnginePlayback, public testing::WithParamInterface<PlaybackCase> {
protected:
    void SetUp() override {
        EnginePlayback::SetUp();
        win::wavetest::Config config;
        config.outputPace = GetParam().outputPace;
        win::wavetest::Enable(config);
        file_ = folder_.File("tone.wma");
        ASSERT_TRUE(wmatest::WriteToneFile(file_, 44100, 2, 128, ToneSeconds));
        // A whole playback first: what the engine and the backend keep for the process is made by then.
        Play(file_);
        ASSERT_TRUE(host_.PumpUntilClosed(1, 1));
        ASSERT_TRUE(
            testsupport::PumpUntil([] { return win::wavetest::GetStats().openOutputs == 0; }, WaitMs));
        endsBefore_ = host_.Count(WM_PLAYBACK_END);
        win::wavetest::ResetStats();
    }
    void TearDown() override { win::wavetest::Disable(); }

    std::string file_;
    std::size_t endsBefore_ = 0;
};

TEST_P(WmaPlayback, LeavesNoReaderBehindAndClosesThePlayerOnce) {
    const PlaybackCase& c = GetParam();
    const THeld before = Settled();
    Play(file_);
    if (c.stopWhilePlaying) {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host_.Count(win::MM_WOM_DONE) > 0; }, WaitMs));
        EXPECT_GT(Held().Threads, before.Threads) << "the reader's thread should be running now";
        EXPECT_EQ(StopPlay(), win::TRUE);
    }
    ASSERT_TRUE(host_.PumpUntilClosed(2, c.stopWhilePlaying ? 0 : endsBefore_ + 1));
    ExpectSettlesBackTo(before);

    const win::wavetest::Stats stats = win::wavetest::GetStats();
    EXPECT_EQ(stats.outputOpens, 1u);
    EXPECT_EQ(stats.outputCloses, 1u);
    EXPECT_EQ(stats.openOutputs, 0u);
    EXPECT_EQ(host_.Count(win::MM_WOM_CLOSE), 2u);
    EXPECT_EQ(host_.RefusedHandBacks(), 0u) << "a buffer came back after its player had ended";
    if (c.stopWhilePlaying) {
        EXPECT_EQ(host_.Count(WM_PLAYBACK_END), endsBefore_);
        EXPECT_LT(stats.outputBytesPlayed, ToneBytes);
    } else {
        EXPECT_EQ(host_.Count(WM_PLAYBACK_END), endsBefore_ + 1);
        EXPECT_TRUE(host_.EndAfterLastBuffer());
        // All of it played, the encoder's zero padding of its last frame included.
        EXPECT_GE(stats.outputBytesPlayed, ToneBytes);
        EXPECT_LT(stats.outputBytesPlayed, ToneBytes + LastFramePaddingBytes);
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Ends, WmaPlayback,
                         testing::Values(PlaybackCase{"ByItself", false, Pace::AsFastAsQueued},
                                         PlaybackCase{"ByStopPlay", true, Pace::RealTime}),
                         testsupport::CaseName());

class WmaFileInfo : public EnginePlayback {};

TEST_F(WmaFileInfo, EveryCheckFileInfoLeavesNoReaderBehind) {
    const std::string file = folder_.File("tone.wma");
    ASSERT_TRUE(wmatest::WriteToneFile(file, 22050, 1, 32, 1.0));
    TMusicInfo info{};
    ASSERT_EQ(CheckFileInfo(file.c_str(), &info), win::TRUE);
    const THeld before = Settled();
    for (int probe = 1; probe <= 3; ++probe) {
        SCOPED_TRACE("probe " + std::to_string(probe));
        info = {};
        EXPECT_EQ(CheckFileInfo(file.c_str(), &info), win::TRUE);
        EXPECT_EQ(info.SampleRate, 22050);
        ExpectSettlesBackTo(before);
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

} // namespace
