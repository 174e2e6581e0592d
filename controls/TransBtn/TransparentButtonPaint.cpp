// Transparent button: painting. The frame of the style and state first, then picture and caption, all
// straight onto the widget over what the parent painted.
#include "TransBtn/ButtonPalette.h"
#include "TransBtn/TTransparentButton.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

namespace {

using namespace ButtonPalette;

// Rings from the rectangle's edge inward: left and top in Top, right and bottom in Bottom, so the
// top-right and bottom-left corner pixels end in Bottom. Stops when no ring fits any more.
void DrawFrame(QPainter& Canvas, QRect Rect, QRgb Top, QRgb Bottom, std::uint32_t Rings) {
    // Each ring takes two pixels off both dimensions: a 5 by 5 rectangle gets rings of 5, 3 and 1,
    // then its width is -1 and the loop ends, however large Rings is.
    for (std::uint32_t ring = 0; ring < Rings && Rect.width() > 0 && Rect.height() > 0; ++ring) {
        const int l = Rect.left(), t = Rect.top(), r = Rect.right(), b = Rect.bottom();
        // QRect's right() and bottom() are the last pixels inside, hence the + 1 for a full side.
        // The order matters: the bottom row comes last and overwrites the left column's lowest
        // pixel.
        Canvas.fillRect(QRect(l, t, 1, b - t + 1), QColor(Top));
        Canvas.fillRect(QRect(l, t, r - l, 1), QColor(Top));
        Canvas.fillRect(QRect(r, t, 1, b - t), QColor(Bottom));
        Canvas.fillRect(QRect(l, b, r - l + 1, 1), QColor(Bottom));
        Rect.adjust(1, 1, -1, -1);
    }
}

// A frame of two colour pairs: the outer pair of Rings rings, the inner pair inside it.
void DrawDoubleFrame(QPainter& Canvas, QRect Rect, QRgb OuterTop, QRgb OuterBottom, QRgb InnerTop,
                     QRgb InnerBottom, std::uint32_t Rings) {
    DrawFrame(Canvas, Rect, OuterTop, OuterBottom, Rings);
    // Capped before the cast, so that a huge unsigned width can't turn into a negative inset. On a
    // 40 pixel side, 2 rings put the inner pair in a 36 pixel square, while 25 rings leave a width
    // of -10 and DrawFrame draws nothing.
    const int inset = static_cast<int>(std::min<std::uint32_t>(Rings, INT16_MAX));
    DrawFrame(Canvas, Rect.adjusted(inset, inset, -inset, -inset), InnerTop, InnerBottom, Rings);
}

// A filled rectangle outlined with Rings rings of Pen.
void DrawOutlined(QPainter& Canvas, QRect Rect, QRgb Pen, std::uint32_t Rings) {
    // The fill must come first, or it would cover the rings.
    Canvas.fillRect(Rect, QColor(Face));
    DrawFrame(Canvas, Rect, Pen, Pen, Rings);
}

// The corner alignments count here too, as this decides only the vertical place; ttaLeft, ttaRight
// and ttaCenter are neither above nor below.
bool CaptionAbove(TTextAlign Align) {
    return Align == ttaTopLeft || Align == ttaTop || Align == ttaTopRight;
}

bool CaptionBelow(TTextAlign Align) {
    return Align == ttaBottomLeft || Align == ttaBottom || Align == ttaBottomRight;
}

} // namespace

// Each stage paints over the one before, so the order is fixed. DrawnPressed picks the frame, not
// PressLatched: dragging the held mouse off the button shows it raised again.
void TTransparentButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    PaintBackground(canvas);
    if (FState.DrawnPressed) {
        PaintPressedFrame(canvas);
    } else {
        PaintRaisedFrame(canvas);
    }
    DrawContent(canvas);
}

void TTransparentButton::PaintBackground(QPainter& Canvas) const {
    const QRect client = rect();
    // On a 40 pixel side inset spans 1 to 39 and outer 0 to 38, so frames drawn in them lie one
    // pixel apart.
    const QRect inset = client.adjusted(1, 1, 0, 0);
    const QRect outer = client.adjusted(0, 0, -1, -1);
    switch (FFrameStyle) {
    case fsRegular:
        if (FTransparent) {
            // The raised double frame covers this one completely; it stays visible when the button
            // is pressed with FShowPressed off, where PaintPressedFrame draws nothing for this
            // style.
            DrawFrame(Canvas, inset, Black, Black, FBorderWidth);
        } else {
            DrawOutlined(Canvas, inset, Black, FBorderWidth);
        }
        break;
    case fsIndent:
        if (FTransparent) {
            DrawFrame(Canvas, outer, Shadow, Shadow, FBorderWidth);
        } else {
            DrawOutlined(Canvas, outer, Shadow, FBorderWidth);
        }
        DrawFrame(Canvas, inset, Highlight, Highlight, FBorderWidth);
        break;
    default:
        if (!FTransparent) {
            Canvas.fillRect(client, QColor(Face));
        }
        break;
    }
}

void TTransparentButton::PaintPressedFrame(QPainter& Canvas) const {
    const QRect client = rect();
    switch (FFrameStyle) {
    case fsRegular:
    case fsIndent:
        if (FShowPressed) {
            // The raised colours with top and bottom swapped in both pairs, which makes the button
            // look sunken.
            DrawDoubleFrame(Canvas, client, Black, Highlight, Shadow, Face, FBorderWidth);
        }
        break;
    case fsExplorer:
        // Down keeps the frame after the mouse has left. With FShowPressed off the colours equal
        // the raised ones, so a press leaves the frame unchanged.
        if (FState.Hot || FDown) {
            DrawFrame(Canvas, client, FShowPressed ? Shadow : Highlight, FShowPressed ? Highlight : Shadow,
                      FBorderWidth);
        }
        break;
    case fsNone:
        break;
    case fsLight:
        if (FShowPressed) {
            // This style, fsDark and fsMono have a fixed single ring and ignore FBorderWidth.
            DrawFrame(Canvas, client, Shadow, Highlight, 1);
        }
        break;
    case fsDark:
        if (FShowPressed) {
            DrawFrame(Canvas, client, DarkShadow, Face, 1);
        }
        break;
    case fsMono:
        if (FShowPressed) {
            DrawFrame(Canvas, client, DarkShadow, Highlight, 1);
        }
        break;
    }
}

void TTransparentButton::PaintRaisedFrame(QPainter& Canvas) const {
    const QRect client = rect();
    switch (FFrameStyle) {
    case fsRegular:
        DrawDoubleFrame(Canvas, client, Highlight, Black, Face, Shadow, FBorderWidth);
        break;
    case fsIndent:
        DrawFrame(Canvas, client, Shadow, Highlight, FBorderWidth);
        break;
    case fsExplorer:
        if (FState.Hot) {
            DrawFrame(Canvas, client, Highlight, Shadow, FBorderWidth);
        }
        break;
    case fsNone:
        break;
    case fsLight:
        DrawFrame(Canvas, client, Highlight, Shadow, 1);
        break;
    case fsDark:
        DrawFrame(Canvas, client, Face, DarkShadow, 1);
        break;
    case fsMono:
        DrawFrame(Canvas, client, Highlight, DarkShadow, 1);
        break;
    }
}

void TTransparentButton::DrawContent(QPainter& Canvas) const {
    // The guarded reference is also null once the list has been destroyed. The button's whole
    // rectangle then stands in for the picture.
    if (!FImageList) {
        DrawCaption(Canvas, rect());
        return;
    }
    const int w = FImageList->Width(), h = FImageList->Height();
    const int W = width(), H = height();
    // The picture makes room on the side opposite the caption. With H 40, h 16 and spacing 2, top
    // is 12 in the middle, 2 for a caption below and 22 for one above.
    int top = (H - h) / 2;
    if (CaptionBelow(FTextAlign)) {
        top = FSpacing;
    } else if (CaptionAbove(FTextAlign)) {
        top = H - h - FSpacing;
    }
    // Only the pure side alignments move the picture sideways; with a corner alignment it stays
    // centred.
    int left = (W - w) / 2;
    if (FTextAlign == ttaLeft) {
        left = W - w - FSpacing;
    } else if (FTextAlign == ttaRight) {
        left = FSpacing;
    }
    const QRect glyph(left, top, w, h);
    DrawGlyph(Canvas, glyph);
    if (!FCaption.isEmpty()) {
        DrawCaption(Canvas, glyph);
    }
}

void TTransparentButton::DrawGlyph(QPainter& Canvas, QRect Glyph) const {
    const bool enabled = isEnabled();
    int offset = 0;
    if (FThreeState) {
        // A press counts here only while the button is hot; the glyph counts below test
        // DrawnPressed first and need no hover.
        offset = FState.Hot ? (FState.DrawnPressed ? 2 : 1) : 0;
    } else if (FNumGlyphs == 2) {
        offset = enabled ? 0 : 1;
    } else if (FNumGlyphs == 3) {
        offset = FState.DrawnPressed ? 2 : (FState.Hot ? 1 : 0);
    } else if (FNumGlyphs == 4) {
        offset = FState.DrawnPressed ? 2 : (enabled ? 0 : 1);
    }
    // DrawCaption makes the same one pixel shift for itself, so picture and caption move together;
    // a three-state picture stays put.
    if (!FThreeState && FState.DrawnPressed && FShowPressed) {
        Glyph.translate(1, 1);
    }
    // Must follow the choices above, because it overrides them, three-state included: with a
    // single picture, any other offset would show a list entry that isn't the button's.
    if ((FFrameStyle == fsExplorer && FAutoGray && !FState.Hot) || FNumGlyphs == 1) {
        offset = 0;
    }
    // Widened before adding, since FImageIndex is unchecked and could overflow an int.
    const qint64 index = qint64(FImageIndex) + offset;
    if (FTransparent) {
        FImageList->Draw(Canvas, Glyph.topLeft(), index);
    } else {
        FImageList->DrawOver(Canvas, Glyph.topLeft(), index, QColor(Face));
    }
}

void TTransparentButton::DrawCaption(QPainter& Canvas, QRect Glyph) const {
    const int W = width(), H = height();
    // Must run before TextSize and Draw, which use what it stores.
    FCaptionPicture.Update({FCaption, font(), palette().color(QPalette::Active, QPalette::WindowText),
                            FWordWrap, isEnabled(), size(), devicePixelRatioF()});
    const int tw = FCaptionPicture.TextSize().width(), th = FCaptionPicture.TextSize().height();

    // Rows above and below are measured from the picture, the middle row and all columns from the
    // button. With the picture at top 2, 16 high and spacing 2, a caption below starts at 20.
    const int above = Glyph.top() - th - FSpacing;
    const int below = Glyph.top() + Glyph.height() + FSpacing;
    const int middle = H / 2 - th / 2;
    const int leftmost = FSpacing;
    const int centred = W / 2 - tw / 2;
    const int rightmost = W - tw - FSpacing;
    // Indexed by TTextAlign, so the entries must keep the enum's order, from ttaTopLeft clockwise
    // to ttaLeft, then ttaCenter.
    const QPoint places[] = {{leftmost, above},   {centred, above},   {rightmost, above},
                             {rightmost, middle}, {rightmost, below}, {centred, below},
                             {leftmost, below},   {leftmost, middle}, {centred, middle}};
    QPoint text = places[FTextAlign];
    if (FState.DrawnPressed && FShowPressed) {
        text += QPoint(1, 1);
    }
    FCaptionPicture.Draw(Canvas, text);
}
