// The button's caption drawn once into a picture and reused while nothing it depends on changes: laying
// text out is by far the dearest part of painting a button, and hover and press repaint it often.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

class CaptionPicture {
public:
    struct Look {
        QString Text;
        QFont Font;
        QColor Colour; // of an enabled caption
        bool WordWrap = false;
        bool Enabled = true;
        QSize Client; // the button's size, which bounds the measuring
        qreal PixelRatio = 1;
        bool operator==(const Look&) const = default;
    };

    // Measures and draws the caption again only when Wanted differs from the look it holds.
    void Update(const Look& Wanted);

    // The caption's measured extent.
    QSize TextSize() const { return FTextSize; }
    // Draws the caption with its measured extent at TopLeft.
    void Draw(QPainter& Canvas, QPoint TopLeft) const;

private:
    Look FLook;
    bool FValid = false;
    QSize FTextSize;
    QPixmap FPicture;
};
