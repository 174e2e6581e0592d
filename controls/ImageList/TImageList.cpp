// Pictures of one size, drawn with their transparency.
#include "ImageList/TImageList.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

// Negative sizes become 0, and Add then refuses every strip.
TImageList::TImageList(int Width, int Height, QObject* Owner)
    : QObject(Owner), FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)) {}

int TImageList::Add(const QImage& Strip) {
    // The zero checks come first because the remainder below would otherwise divide by zero.
    if (FWidth == 0 || FHeight == 0 || Strip.height() != FHeight || Strip.width() == 0 ||
        Strip.width() % FWidth != 0) {
        return -1;
    }
    const int first = Count();
    const QImage source = Strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A strip 66 wide in a list of width 22 is cut at 0, 22 and 44.
    for (int x = 0; x < source.width(); x += FWidth) {
        FImages.push_back(QPixmap::fromImage(source.copy(x, 0, FWidth, FHeight)));
    }
    return first;
}

void TImageList::Draw(QPainter& Canvas, QPoint At, qint64 Index) const {
    if (const QPixmap* picture = Find(Index)) {
        Canvas.drawPixmap(At, *picture);
    }
}

// The fill covers only the picture's own rectangle.
void TImageList::DrawOver(QPainter& Canvas, QPoint At, qint64 Index, QColor Background) const {
    if (const QPixmap* picture = Find(Index)) {
        Canvas.fillRect(QRect(At, picture->size()), Background);
        Canvas.drawPixmap(At, *picture);
    }
}

// The range is checked before the cast, so a negative index cannot turn into a huge one. Add may
// move the pictures, so the pointer is for immediate use.
const QPixmap* TImageList::Find(qint64 Index) const {
    if (Index < 0 || Index >= Count()) {
        return nullptr;
    }
    return &FImages[static_cast<size_t>(Index)];
}
