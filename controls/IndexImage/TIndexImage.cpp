// Index image: one picture of an image list over the matching piece of the skin.
#include "IndexImage/TIndexImage.h"

#include <QPainter>

TIndexImage::TIndexImage(QWidget* Owner) : QWidget(Owner) {
    setGeometry(0, 0, 40, 40);
}

void TIndexImage::SetImageIndex(int Value) {
    if (Value == FImageIndex) {
        return;
    }
    FImageIndex = Value;
    // Only the image-sized corner is ever drawn, so only that part needs the synchronous paint.
    repaint(FImageList ? QRect(0, 0, FImageList->Width(), FImageList->Height()) : rect());
}

void TIndexImage::paintEvent(QPaintEvent*) {
    if (!FImageList || FImageList->Width() == 0 || FImageList->Height() == 0) {
        return;
    }
    // The widget paints into the window's back buffer, which reaches the screen in one copy: the skin
    // piece and the picture over it never show apart.
    QPainter canvas(this);
    if (FBackImage) {
        canvas.drawPixmap(QPoint(0, 0), FBackImage->pixmap(),
                          QRect(pos(), QSize(FImageList->Width(), FImageList->Height())));
    }
    FImageList->Draw(canvas, QPoint(0, 0), FImageIndex);
}
