// A windowless picture that shows one image of an image list, chosen by index, over the piece of a
// background picture that lies under it. The background picture is taken to lie at the parent's origin,
// so the control matches the skin it sits on. Owns nothing; GUI thread only.
#pragma once

#include "ImageList/TImageList.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class TIndexImage : public QWidget {
    Q_OBJECT

public:
    explicit TIndexImage(QWidget* Owner = nullptr);

    TImageList* ImageList() const { return FImageList; }
    void SetImageList(TImageList* Value) { FImageList = Value; }

    int ImageIndex() const { return FImageIndex; }
    // Paints before returning, and only when Value differs from the index shown.
    void SetImageIndex(int Value);

    // The picture control whose pixmap supplies the background.
    QLabel* BackImage() const { return FBackImage; }
    void SetBackImage(QLabel* Value) { FBackImage = Value; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // Guarded references: they become null when the image list or the picture control is destroyed.
    QPointer<TImageList> FImageList;
    int FImageIndex = 0;
    QPointer<QLabel> FBackImage;
};
