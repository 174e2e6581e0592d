// Test entry for tests whose QApplication shows its windows on a desktop of its own (Xvfb and openbox,
// no notification area): the desktop starts before the application, which connects to it, and stops after.
#include "DesktopSession.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace zorvane::desktop {
namespace {

std::unique_ptr<DesktopSession> Desktop;

} // namespace

DesktopSession* ProgramDesktop() {
    return Desktop.get();
}

} // namespace zorvane::desktop

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    using zorvane::desktop::Desktop;
    // Listing the tests needs no desktop.
    if (!GTEST_FLAG_GET(list_tests)) {
        Desktop = std::make_unique<zorvane::desktop::DesktopSession>(
            zorvane::desktop::DesktopOptions{.Tray = false});
    }
    if (Desktop && Desktop->Missing().isEmpty() && Desktop->Failure().isEmpty()) {
        qputenv("DISPLAY", Desktop->Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        // The tests skip or fail on their own; the application still needs a platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        status = RUN_ALL_TESTS();
    }
    Desktop.reset();
    return status;
}
