// Generated pictures and helpers for looking at what the components paint.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class TImageList;

// A skin whose every pixel tells where it lies: red = x, green = y (below 256), blue 0x80.
QImage CoordinateSkin(QSize Size);
QRgb SkinPixel(int X, int Y);

// Pictures of Size, one per colour, side by side: a solid core of the colour inside a transparent border
// of Border pixels.
QImage PictureStrip(QSize Size, const std::vector<QRgb>& Colours, int Border);
std::unique_ptr<TImageList> MakeImageList(QSize Size, const std::vector<QRgb>& Colours, int Border);

// A shown top-level form filled with one colour, the parent of the controls under test.
std::unique_ptr<QWidget> MakeForm(QSize Size, QRgb Fill);

// What the widget looks like now, as it is painted within its window, in 32-bit RGB.
QImage Snapshot(QWidget& Widget);

// The bounding box of the pixels of Colour, empty when there are none.
QRect PixelsOf(const QImage& Image, QRgb Colour);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& Widget);
    int Count() const { return FCount; }
    void Reset() { FCount = 0; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int FCount = 0;
};

std::string Hex(QRgb Colour);

// Paints every pending change of the widget's window now, so that a test starts from a settled screen.
void Settle(QWidget& Widget);
