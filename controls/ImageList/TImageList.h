// A list of pictures of one size, kept with their transparency. Index images and transparent buttons draw
// from it by index; an index outside the list draws nothing. GUI thread only.
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <vector>

class QImage;
class QPainter;

class TImageList : public QObject {
    Q_OBJECT

public:
    TImageList(int Width, int Height, QObject* Owner = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return static_cast<int>(FImages.size()); }

    // Adds the pictures of Strip: one picture, or several of the list's size side by side. Returns the
    // index of the first one added, or -1 (nothing added) when Strip is not Height high and a whole
    // number of pictures wide.
    int Add(const QImage& Strip);

    // Draws picture Index at At in its own size, blended over what is there.
    void Draw(QPainter& Canvas, QPoint At, qint64 Index) const;
    // Draws picture Index at At over a fill of Background, so that its transparent parts show Background.
    void DrawOver(QPainter& Canvas, QPoint At, qint64 Index, QColor Background) const;

private:
    const QPixmap* Find(qint64 Index) const;

    int FWidth;
    int FHeight;
    std::vector<QPixmap> FImages;
};
