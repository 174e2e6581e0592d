// The engine without its decoder component beside it: every probe and every start reports that the
// component failed to start, a failed start still closes its sink, and once the component is there a later
// probe starts it. This program lives in a folder of its own, where the component is not.
#include "InstalledFile.h"
#include "MessageBoxRecorder.h"
#include "Mp3Files.h"
#include "RecordingSink.h"
#include "decoder/DecoderGlue.h"
#include "decoder/InitMp3Engine.h"
#include "mp3/Mp3Music.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace mp3dectest {
namespace {

using testsupport::RecordingSink;

class MissingComponent : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::filesystem::exists(DecoderComponentPath()))
            << "a component lies beside the test program: " << DecoderComponentPath();
        File = MakeMp3(Folder, "tone.mp3", {}).Path;
        ASSERT_FALSE(File.empty()) << "ffmpeg could not encode the test tone";
    }

    testsupport::MessageBoxRecorder Boxes;
    TempFolder Folder;
    std::string File;
};

TEST_F(MissingComponent, EveryProbeReportsAndAStartStillClosesItsSink) {
    for (int probe = 1; probe <= 2; ++probe) {
        SCOPED_TRACE("probe " + std::to_string(probe));
        CMp3Music music(File.c_str());
        EXPECT_EQ(music.GetMusicInfo(), win::FALSE);
        EXPECT_EQ(music.MusicAttributes.SampleRate, 0);
        EXPECT_EQ(music.MusicAttributes.DurationMs, 0);
    }
    CMp3Music music(File.c_str());
    RecordingSink sink;
    EXPECT_EQ(music.StartConvert(&sink), win::FALSE);
    EXPECT_EQ(sink.Closes(), 1) << "the playback would never end";
    EXPECT_EQ(music.CancelConvert(), win::FALSE);
    EXPECT_EQ(sink.Closes(), 1);

    const std::string probeText = "InitMp3Engine Failed(Mp3Music::GetMusicInfo) - " + File;
    EXPECT_EQ(Boxes.Texts(),
              (std::vector<std::string>{probeText, probeText,
                                        "InitMp3Engine Failed(Mp3Music::StartConvert) - " + File,
                                        "Enging Not Started(Mp3Music::CancelConvert) - " + File}));
}

TEST_F(MissingComponent, AFailedStartIsTakenUpAgainOnceTheComponentIsThere) {
    CMp3Music before(File.c_str());
    EXPECT_EQ(before.GetMusicInfo(), win::FALSE);
    const testsupport::InstalledFile component(MP3DEC_COMPONENT_FILE, DecoderComponentPath());
    CMp3Music after(File.c_str());
    EXPECT_EQ(after.GetMusicInfo(), win::TRUE);
    EXPECT_EQ(after.MusicAttributes.DurationMs, 3000);
    EXPECT_EQ(Boxes.Texts().size(), 1u);
}

} // namespace
} // namespace mp3dectest
