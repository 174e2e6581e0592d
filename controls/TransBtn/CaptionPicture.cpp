// The button's caption, drawn once into a picture.
#include "TransBtn/CaptionPicture.h"

#include "TransBtn/ButtonPalette.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// Room around the measured extent for glyph overhang, the underline and the embossed copy.
constexpr int Margin = 4;
} // namespace

void CaptionPicture::Update(const Look& Wanted) {
    if (FValid && Wanted == FLook) {
        return;
    }
    FLook = Wanted;
    FValid = true;
    const int lines = Wanted.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QRect client(QPoint(0, 0), Wanted.Client);
    FTextSize =
        QFontMetrics(Wanted.Font).boundingRect(client, Qt::TextShowMnemonic | lines, Wanted.Text).size();

    const QSize room = FTextSize + QSize(2 * Margin, 2 * Margin);
    FPicture = QPixmap(room * Wanted.PixelRatio);
    FPicture.setDevicePixelRatio(Wanted.PixelRatio);
    FPicture.fill(Qt::transparent);
    QPainter painter(&FPicture);
    painter.setFont(Wanted.Font);
    const QRect text(QPoint(Margin, Margin), FTextSize);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip | Qt::TextShowMnemonic | lines;
    if (Wanted.Enabled) {
        painter.setPen(Wanted.Colour);
        painter.drawText(text, flags, Wanted.Text);
        return;
    }
    // Embossed: a highlight copy one pixel down and right, the shadow copy over it.
    painter.setPen(QColor(ButtonPalette::Highlight));
    painter.drawText(text.translated(1, 1), flags, Wanted.Text);
    painter.setPen(QColor(ButtonPalette::Shadow));
    painter.drawText(text, flags, Wanted.Text);
}

void CaptionPicture::Draw(QPainter& Canvas, QPoint TopLeft) const {
    Canvas.drawPixmap(TopLeft - QPoint(Margin, Margin), FPicture);
}
