// Generated pictures and helpers for looking at what the components paint.
#include "TestPictures.h"

#include "ImageList/TImageList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

// Both coordinates wrap at 256, so x = 300 gives red 44 and looks the same as x = 44.
QRgb SkinPixel(int X, int Y) {
    return qRgb(X & 0xff, Y & 0xff, 0x80);
}

QImage CoordinateSkin(QSize Size) {
    QImage skin(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y) {
        for (int x = 0; x < Size.width(); ++x) {
            skin.setPixel(x, y, SkinPixel(x, y));
        }
    }
    return skin;
}

// With cells 16 wide and a border of 2, the core is 12 wide. QColor ignores the alpha of a QRgb,
// so the cores are opaque whatever the colour's top byte holds.
QImage PictureStrip(QSize Size, const std::vector<QRgb>& Colours, int Border) {
    QImage strip(Size.width() * static_cast<int>(Colours.size()), Size.height(),
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (size_t i = 0; i < Colours.size(); ++i) {
        const QRect cell(static_cast<int>(i) * Size.width(), 0, Size.width(), Size.height());
        painter.fillRect(cell.adjusted(Border, Border, -Border, -Border), QColor(Colours[i]));
    }
    return strip;
}

std::unique_ptr<TImageList> MakeImageList(QSize Size, const std::vector<QRgb>& Colours, int Border) {
    auto list = std::make_unique<TImageList>(Size.width(), Size.height());
    list->Add(PictureStrip(Size, Colours, Border));
    return list;
}

std::unique_ptr<QWidget> MakeForm(QSize Size, QRgb Fill) {
    auto form = std::make_unique<QWidget>();
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(Fill));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    form->setGeometry(QRect(QPoint(50, 50), Size));
    form->show();
    // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a function
    // that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
}

// Grabs the whole window and cuts the widget out of it, so that what lies behind a transparent
// widget is in the picture too.
QImage Snapshot(QWidget& Widget) {
    QWidget* window = Widget.window();
    const QImage whole = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return whole.copy(QRect(Widget.mapTo(window, QPoint(0, 0)), Widget.size()));
}

// The top byte is masked out on both sides, so alpha doesn't matter. Matches at (2,3) and (5,4)
// give a box at (2,3) of 4 x 2.
QRect PixelsOf(const QImage& Image, QRgb Colour) {
    QRect box;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            if ((Image.pixel(x, y) & 0xffffff) == (Colour & 0xffffff)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Qt drops the filter when the counter is destroyed, so a local counter may go before its widget.
PaintCounter::PaintCounter(QWidget& Widget) {
    Widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* Event) {
    if (Event->type() == QEvent::Paint) {
        ++FCount;
    }
    // False passes the event on, so counting doesn't keep the widget from painting.
    return false;
}

std::string Hex(QRgb Colour) {
    return QStringLiteral("#%1").arg(Colour & 0xffffff, 6, 16, QLatin1Char('0')).toStdString();
}

// The first pass delivers what is already queued, the repaint paints at once, and the second pass
// takes up whatever that has posted.
void Settle(QWidget& Widget) {
    QCoreApplication::processEvents();
    Widget.window()->repaint();
    QCoreApplication::processEvents();
}
