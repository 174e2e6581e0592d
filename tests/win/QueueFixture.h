// Every test starts and ends with an empty queue on the test thread, no wake hook and the default
// message box, since the test thread's queue outlives each test.
#pragma once

#include "TestWindow.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <gtest/gtest.h>

namespace wintest {

class QueueFixture : public ::testing::Test {
protected:
    void SetUp() override { EmptyQueue(); }
    void TearDown() override {
        win::SetQueueWakeHook(nullptr, nullptr);
        win::SetMessageBoxHandler(nullptr, nullptr);
        EmptyQueue();
    }
};

} // namespace wintest
