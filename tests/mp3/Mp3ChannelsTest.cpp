// Stereo buffers that end inside a frame (an odd number of samples): each channel keeps its own signal
// from the first buffer to the last.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "Mp3Writer.h"
#include "PeerLengths.h"

#include <gtest/gtest.h>

namespace mp3test {
namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 2.0;
constexpr double kLeftHz = 1000;
constexpr double kRightHz = 500;

std::vector<std::int16_t> LeftAndRight() {
    const std::vector<std::int16_t> left = Tone(kLeftHz, kSeconds, kRate, 1);
    const std::vector<std::int16_t> right = Tone(kRightHz, kSeconds, kRate, 1);
    std::vector<std::int16_t> stereo;
    for (std::size_t i = 0; i < left.size(); ++i) {
        stereo.insert(stereo.end(), {left[i], right[i]});
    }
    return stereo;
}

class Mp3OddStereoBuffers : public testing::TestWithParam<std::size_t> {};

TEST_P(Mp3OddStereoBuffers, EachChannelKeepsItsTone) {
    TempFolder dir;
    const std::string file = dir.File("stereo.mp3");
    testsupport::MessageBoxRecorder boxes;
    auto writer = MakeWriter(file, {});
    ASSERT_EQ(writer->InitWriter(), win::TRUE);
    const std::vector<std::int16_t> pcm = LeftAndRight();
    EXPECT_TRUE(WriteAll(*writer, pcm, GetParam()));
    EXPECT_EQ(writer->CloseWriter(), win::TRUE);
    writer.reset();
    EXPECT_TRUE(boxes.Texts().empty());

    const Decoded left = DecodeWithFfmpeg(file);
    Decoded right = left;
    right.samples.erase(right.samples.begin()); // the first channel of this copy is the right one
    // At most the half frame after the last buffer is left out.
    EXPECT_NEAR(double(FrameCount(left)), double(pcm.size() / 2), 1);
    for (const double from : {0.05, 0.5, 1.0, 1.5}) {
        SCOPED_TRACE(from);
        EXPECT_NEAR(ToneHz(left, from, from + 0.4), kLeftHz, 5);
        EXPECT_NEAR(ToneHz(right, from, from + 0.4), kRightHz, 5);
    }
}

// 2050 bytes are 1025 samples: every buffer ends inside a frame; 4098 and 4094 split every other one.
INSTANTIATE_TEST_SUITE_P(Buffers, Mp3OddStereoBuffers, testing::Values(2050, 4098, 4094),
                         [](const auto& testInfo) { return std::to_string(testInfo.param) + "Bytes"; });

} // namespace
} // namespace mp3test
