// Shows the main window on the X server of the test run and saves the screen under it as a picture.
// Usage: app_screenshot OUTPUT.png. Fails when the window shows a message box, cannot be grabbed, or the
// server's picture is not what the window paints.
#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "win/MessageBox.h"
#include "window/Zorvane.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cstdio>

namespace {

int Boxes = 0;

int ReportBox(void*, win::HWND, const char* text, const char* caption, win::UINT) {
    std::fprintf(stderr, "app_screenshot: message box \"%s\": %s\n", caption, text);
    ++Boxes;
    return win::IDOK;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: app_screenshot OUTPUT.png\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    InstallEngineBridge();
    win::SetMessageBoxHandler(ReportBox, nullptr);
    InitMixerUnit();

    TZorvane window(QStringLiteral(ZORVANE_RUNTIME_DIR "/"));
    window.move(200, 195);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "app_screenshot: the window was not shown\n");
        return 1;
    }
    // The reference: the window's own painting, face, labels, digits and buttons.
    const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage shot;
    const bool same = QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            shot = window.screen()
                       ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
            return !shot.isNull() && shot == painted;
        },
        20000);
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (shot.isNull() || !shot.save(output)) {
        std::fprintf(stderr, "app_screenshot: cannot save %s\n", argv[1]);
        return 1;
    }
    if (!same) {
        const QString reference = QFileInfo(output).path() + QStringLiteral("/main-window-painted.png");
        painted.save(reference);
        std::fprintf(stderr, "app_screenshot: the server's picture differs from the painted one (%s)\n",
                     qPrintable(reference));
        return 1;
    }
    std::printf("saved %s (%dx%d)\n", argv[1], shot.width(), shot.height());
    return Boxes == 0 ? 0 : 1;
}
