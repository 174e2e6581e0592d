// libRecord.so in a folder without the decoder component, though the folder it was built in holds one and
// its run path leads there: every MP3 probe through CheckFileInfo says that the component failed to start,
// and a playback of an MP3 file still ends. The test binds a copy of the library from a folder of its own,
// by absolute path, as the program binds it from its folder.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "Mp3Files.h"
#include "PlaybackHost.h"
#include "win/WaveTestBackend.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace mp3dectest {
namespace {

using testsupport::PrintTo;

const std::filesystem::path BuiltLibrary = RECORD_LIBRARY_FILE;

// The four exports the test calls, from a copy of the engine bound once for the process and never unloaded,
// as the program's binding does.
struct TCopiedEngine {
    std::unique_ptr<TempFolder> Folder = std::make_unique<TempFolder>();
    std::string Error;
    CheckFileInfoProc CheckFileInfo = nullptr;
    PlayFileProc PlayFile = nullptr;
    PlayWomDoneProc PlayWomDone = nullptr;
    StopPlayProc StopPlay = nullptr;

    TCopiedEngine() {
        const std::filesystem::path copy = Folder->File("libRecord.so");
        std::error_code copyError;
        std::filesystem::copy_file(BuiltLibrary, copy, copyError);
        void* library = copyError ? nullptr : dlopen(copy.c_str(), RTLD_NOW);
        if (library == nullptr) {
            Error = "cannot bind " + copy.string() + ": " + (copyError ? copyError.message() : dlerror());
            return;
        }
        CheckFileInfo = reinterpret_cast<CheckFileInfoProc>(dlsym(library, "CheckFileInfo"));
        PlayFile = reinterpret_cast<PlayFileProc>(dlsym(library, "PlayFile"));
        PlayWomDone = reinterpret_cast<PlayWomDoneProc>(dlsym(library, "PlayWomDone"));
        StopPlay = reinterpret_cast<StopPlayProc>(dlsym(library, "StopPlay"));
        if (!CheckFileInfo || !PlayFile || !PlayWomDone || !StopPlay) {
            Error = "the copied library lacks an export";
        }
    }
};

const TCopiedEngine& Engine() {
    static const TCopiedEngine engine;
    return engine;
}

struct PlaybackCase {
    const char* name;
    std::uint32_t startMs;
    bool stopBeforeTheEnd; // StopPlay before the end has been dispatched
};

class EngineWithoutComponent : public testing::TestWithParam<PlaybackCase> {
protected:
    static void SetUpTestSuite() {
        win::wavetest::Enable({});
        Engine();
    }
    static void TearDownTestSuite() { win::wavetest::Disable(); }

    void SetUp() override {
        ASSERT_EQ(Engine().Error, "");
        ASSERT_TRUE(std::filesystem::exists(BuiltLibrary.parent_path() / "libmp3dec.so"))
            << "the component should lie beside the built engine, so that a search would find it";
        ASSERT_FALSE(std::filesystem::exists(Engine().Folder->File("libmp3dec.so")));
        file_ = MakeMp3(folder_, "tone.mp3", {}).Path;
        ASSERT_FALSE(file_.empty()) << "ffmpeg could not encode the test tone";
    }

    // CheckFileInfo, then PlayFile with what it gave, as the program plays a file.
    TMusicInfo Play(std::uint32_t startMs) {
        TMusicInfo info{};
        EXPECT_EQ(Engine().CheckFileInfo(file_.c_str(), &info), win::TRUE);
        EXPECT_EQ(Engine().PlayFile(host_.Handle(), file_.c_str(), startMs, &info), win::TRUE);
        return info;
    }
    std::string Text(const char* message) const { return std::string(message) + " - " + file_; }

    testsupport::MessageBoxRecorder boxes_;
    TempFolder folder_;
    std::string file_;
    playbacktest::PlaybackHost host_{Engine().PlayWomDone};
};

TEST_F(EngineWithoutComponent, EveryProbeSaysTheComponentFailedAndGivesZeros) {
    for (int probe = 1; probe <= 3; ++probe) {
        SCOPED_TRACE("probe " + std::to_string(probe));
        TMusicInfo info{};
        EXPECT_EQ(Engine().CheckFileInfo(file_.c_str(), &info), win::TRUE);
        EXPECT_EQ(info.RecordType, RECORD_TYPE_MP3);
        EXPECT_EQ(info.SampleRate, 0);
        EXPECT_EQ(info.Channels, 0);
        EXPECT_EQ(info.Duration, 0);
    }
    const std::string probeText = Text("InitMp3Engine Failed(Mp3Music::GetMusicInfo)");
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(3, probeText));
}

TEST_P(EngineWithoutComponent, APlaybackStillEndsAndNothingIsPlayed) {
    const PlaybackCase& c = GetParam();
    const std::string probeText = Text("InitMp3Engine Failed(Mp3Music::GetMusicInfo)");
    std::vector<std::string> texts{probeText, probeText};
    Play(c.startMs);
    if (c.stopBeforeTheEnd) {
        EXPECT_EQ(Engine().StopPlay(), win::TRUE);
        texts.push_back(Text("Enging Not Started(Mp3Music::CancelConvert)"));
        // A second playback's end comes after whatever the first would post.
        Play(0);
        texts.insert(texts.end(), {probeText, probeText});
    }
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return host_.Count(WM_PLAYBACK_END) >= 1; }, playbacktest::WaitMs));
    testsupport::PumpFor(50);
    EXPECT_EQ(host_.Count(WM_PLAYBACK_END), 1u);
    EXPECT_EQ(host_.Count(win::MM_WOM_OPEN), 0u) << "no device is opened for a file that cannot be read";
    EXPECT_EQ(win::wavetest::GetStats().openOutputs, 0u);
    EXPECT_EQ(boxes_.Texts(), texts);
}

INSTANTIATE_TEST_SUITE_P(Playbacks, EngineWithoutComponent,
                         testing::Values(PlaybackCase{"FromTheStart", 0, false},
                                         PlaybackCase{"FromALaterPosition", 1000, false},
                                         PlaybackCase{"StoppedBeforeItsEndCame", 0, true}),
                         testsupport::CaseName());

} // namespace
} // namespace mp3dectest
