// What the glue tests share: recorded message boxes, a folder, MP3 files made in it, and a check that no
// conversion stays attached after a test.
#pragma once

#include "decoder/DecoderState.h"
#include "MessageBoxRecorder.h"
#include "Mp3Files.h"

#include <gtest/gtest.h>
#include <string>

namespace mp3dectest {

class GlueFixture : public testing::Test {
protected:
    std::string Make(const std::string& name, const TTone& tone) {
        const TMp3File file = MakeMp3(Folder, name, tone);
        EXPECT_FALSE(file.Path.empty()) << "ffmpeg could not encode " << name;
        return file.Path;
    }
    void TearDown() override {
        EXPECT_EQ(DecoderSink.load(), nullptr) << "a conversion stayed attached";
        DecoderSink = nullptr;
        ProbedMusic = nullptr;
        DecoderHold = false;
    }

    testsupport::MessageBoxRecorder Boxes;
    TempFolder Folder;
};

} // namespace mp3dectest
