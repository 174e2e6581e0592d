// A test form with the components on a 400 x 210 skin, shown on a real X server: the server's picture of
// the window must be what the components paint. The screenshot is written to the path given as the first
// argument and kept as a test artefact.
#include "ButtonTestSupport.h"
#include "IndexImage/TIndexImage.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Set in main before the tests run and read at the end of the screenshot test.
QString ArtefactPath;

QImage Skin() {
    QImage skin(400, 210, QImage::Format_RGB32);
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, 210);
    body.setColorAt(0, QColor(0x3a, 0x40, 0x4c));
    body.setColorAt(1, QColor(0x16, 0x19, 0x20));
    p.fillRect(skin.rect(), body);
    p.setPen(QColor(0x5c, 0x64, 0x74));
    p.setBrush(QColor(0x0c, 0x0e, 0x12));
    // The half-pixel offset puts the one-pixel pen on pixel centres: a line at 12.5 covers 12 to
    // 13, so antialiasing doesn't smear it over two columns.
    p.drawRoundedRect(QRectF(12.5, 12.5, 200, 70), 6, 6);  // time display
    p.drawRoundedRect(QRectF(224.5, 12.5, 164, 70), 6, 6); // reels
    p.setPen(QColor(0x2a, 0x2f, 0x38));
    p.drawLine(12, 100, 388, 100);
    return skin;
}

// Count transparent cells of Cell side by side, to draw pictures into.
QImage EmptyStrip(QSize Cell, int Count) {
    QImage strip(Cell.width() * Count, Cell.height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anything is drawn into it.
    strip.fill(Qt::transparent);
    return strip;
}

// Seven-segment digits, lit in amber on the dark display.
QImage Digits() {
    constexpr int w = 22, h = 38;
    // The index is the digit and the letters name its lit segments: a top, b upper right, c lower
    // right, d bottom, e lower left, f upper left, g middle.
    static const char* lit[] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    QImage strip = EmptyStrip({w, h}, 10);
    QPainter p(&strip);
    // The order must be that of the letters a to g, since the loop below turns the index into a
    // letter.
    const QRect segments[] = {{5, 2, 12, 4},  {17, 6, 4, 12}, {17, 20, 4, 12}, {5, 32, 12, 4},
                              {1, 20, 4, 12}, {1, 6, 4, 12},  {5, 17, 12, 4}};
    for (int d = 0; d < 10; ++d) {
        for (int s = 0; s < 7; ++s) {
            // For the digit 1 the string is "bc": s = 1 gives 'b', which is found and lit, while s
            // = 0 gives 'a', which is not.
            const bool on = std::strchr(lit[d], 'a' + s) != nullptr;
            // Unlit segments are painted too, in a dim brown, as on a real display. The shift
            // moves the segment into its digit's cell, so digit 7 starts at x = 154.
            p.fillRect(segments[s].translated(d * w, 0),
                       on ? QColor(0xff, 0xb0, 0x20) : QColor(0x2a, 0x20, 0x10));
        }
    }
    return strip;
}

// Four frames of a turning reel, each 30 degrees further than the one before. The three holes lie
// 120 degrees apart, so a fifth frame would look like the first and the strip can run in a loop.
QImage Reels() {
    constexpr int size = 54;
    QImage strip = EmptyStrip({size, size}, 4);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        p.save();
        // The origin moves to the middle of the cell, x = 135 for frame 2, so that the rotation
        // turns the holes about the hub.
        p.translate(i * size + size / 2.0, size / 2.0);
        p.setPen(QPen(QColor(0x90, 0x98, 0xa8), 2));
        p.setBrush(QColor(0x30, 0x34, 0x3c));
        p.drawEllipse(QPointF(0, 0), 24, 24);
        p.rotate(i * 30);
        p.setBrush(QColor(0x0c, 0x0e, 0x12));
        for (int k = 0; k < 3; ++k) {
            p.rotate(120);
            p.drawEllipse(QPointF(0, -13), 6, 6);
        }
        // Without this the shift and the rotation would add up from frame to frame.
        p.restore();
    }
    return strip;
}

// Toolbar pictures: record, stop, play, pause, folder.
QImage Glyphs() {
    // Cell n starts at n * 24, which is where the 24, 48, 72 and 96 below come from. The order of
    // the pictures must match the captions in the test, as both are picked by the same index.
    constexpr int size = 24;
    QImage strip = EmptyStrip({size, size}, 5);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x30, 0x30));
    p.drawEllipse(QRectF(4, 4, 16, 16));
    p.setBrush(QColor(0xd8, 0xdc, 0xe4));
    p.drawRect(QRectF(24 + 5, 5, 14, 14));
    QPainterPath play;
    play.moveTo(48 + 6, 4);
    play.lineTo(48 + 20, 12);
    play.lineTo(48 + 6, 20);
    p.setBrush(QColor(0x40, 0xd0, 0x60));
    p.drawPath(play);
    p.setBrush(QColor(0xd8, 0xdc, 0xe4));
    p.drawRect(QRectF(72 + 6, 5, 4, 14));
    p.drawRect(QRectF(72 + 14, 5, 4, 14));
    p.setBrush(QColor(0xe8, 0xc0, 0x50));
    p.drawRoundedRect(QRectF(96 + 3, 7, 18, 13), 2, 2);
    p.drawRect(QRectF(96 + 3, 5, 8, 4));
    return strip;
}

// Sends the enter event straight to the widget, so the hover doesn't depend on where the real
// pointer is.
void Hover(QWidget& W) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(W.mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(&W, &enter);
}

TEST(Screenshot, ServerShowsWhatTheControlsPaint) {
    // Other platforms, such as offscreen, have no X server whose picture could be compared.
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    }
    QWidget form;
    // Without a frame the form's position is also that of its contents, which the grab from the
    // screen below relies on.
    form.setWindowFlag(Qt::FramelessWindowHint);
    form.setGeometry(20, 20, 400, 210);
    QLabel skin(&form);
    skin.setPixmap(QPixmap::fromImage(Skin()));
    skin.setGeometry(0, 0, 400, 210);

    // The lists are declared before the controls that use them, so they are destroyed after them.
    TImageList digits(22, 38), reels(54, 54), glyphs(24, 24);
    digits.Add(Digits());
    reels.Add(Reels());
    glyphs.Add(Glyphs());
    const int shown[] = {0, 1, 2, 7, 4, 9};
    std::vector<std::unique_ptr<TIndexImage>> images;
    for (int i = 0; i < 6; ++i) {
        auto& image = images.emplace_back(std::make_unique<TIndexImage>(&form));
        // Each pair of digits gets 6 extra pixels before the next one: the left edges are 24, 54,
        // 90, 120, 156 and 186, which reads as three two-digit groups.
        image->setGeometry(24 + i * 30 + (i / 2) * 6, 28, 22, 38);
        image->SetBackImage(&skin);
        image->SetImageList(&digits);
        image->SetImageIndex(shown[i]);
    }
    for (int i = 0; i < 2; ++i) {
        auto& reel = images.emplace_back(std::make_unique<TIndexImage>(&form));
        reel->setGeometry(244 + i * 74, 20, 54, 54);
        reel->SetBackImage(&skin);
        reel->SetImageList(&reels);
        // Frames 1 and 2, turned by 30 and 60 degrees, so the two reels differ in the picture.
        reel->SetImageIndex(i + 1);
    }

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    QPalette yellow = form.palette();
    yellow.setColor(QPalette::WindowText, QColor(0xff, 0xe0, 0x40));
    const char* captions[] = {"&Rec", "&Stop", "&Play", "P&ause", "&Open"};
    std::vector<std::unique_ptr<TTransparentButton>> buttons;
    for (int i = 0; i < 5; ++i) {
        auto& b = buttons.emplace_back(std::make_unique<TTransparentButton>(&form));
        b->setGeometry(16 + i * 74, 116, 66, 52);
        b->setFont(font);
        b->setPalette(yellow);
        b->SetImageList(&glyphs);
        b->SetImageIndex(i);
        b->SetTextAlign(ttaBottom);
        b->SetCaption(captions[i]);
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // From here on the five buttons show different states: hovered, plain, hovered and pressed,
    // down, and disabled. One picture thus covers them all.
    Hover(*buttons[0]);
    Hover(*buttons[2]);
    SendMouse(*buttons[2], QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(10, 10));
    buttons[3]->SetDown(true);
    buttons[4]->setEnabled(false);
    QCoreApplication::processEvents();

    // The grab makes the widgets paint into a pixmap without asking the server. Both pictures are
    // brought to RGB32, so that the comparison is about pixels and not formats.
    const QImage painted = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage onServer;
    // The server may show the last changes with a delay, so a new picture is fetched until it
    // matches or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::processEvents();
        // Window 0 stands for the whole screen, hence the form's position as the offset. This
        // reads what is really on display.
        onServer = form.screen()
                       ->grabWindow(0, form.x(), form.y(), 400, 210)
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
        return onServer == painted;
    })) << "the server's picture differs from the painted one";
    QDir().mkpath(QFileInfo(ArtefactPath).path());
    EXPECT_TRUE(onServer.save(ArtefactPath)) << ArtefactPath.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    // Google Test takes its own flags out of argv, and QApplication then does the same with Qt's,
    // so argv[1] is the path. The application object must exist before a test makes a widget or a
    // pixmap.
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    ArtefactPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::temp().filePath("controls-form.png");
    return RUN_ALL_TESTS();
}
