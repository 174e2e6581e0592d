// The fixture of CWmaMusic's reader and tag tests: recorded message boxes, a folder, and in it a mono
// 22050 Hz tone at 32 kbit/s written by CWmaMusic itself.
#pragma once

#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "WmaTestFiles.h"

#include <gtest/gtest.h>
#include <string>

namespace wmatest {

class WmaFileFixture : public testing::Test {
protected:
    explicit WmaFileFixture(double seconds) : seconds_(seconds) {}
    void SetUp() override {
        file_ = folder_.File("tone.wma");
        ASSERT_TRUE(WriteToneFile(file_, 22050, 1, 32, seconds_));
    }

    testsupport::MessageBoxRecorder boxes_;
    recordtest::TempFolder folder_;
    std::string file_;

private:
    const double seconds_;
};

} // namespace wmatest
