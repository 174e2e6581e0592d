// The skin of the main window and the pictures that lie on it: dark brushed panels, a title strip with the
// hot-zone symbols, the logo, two reel wells, the LED window, the meter slot with its scale, the file field
// and the button bar.
#include "art/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Artwork {
namespace {

// Builds the window's skin by painting opaque and translucent layers over one image, each helper
// adding a part at fixed pixel positions, and paints the seek bar and status pieces as separate
// images. DrawRecess and DrawPanel give the sunken and raised look that the other parts build on.
// Helpers share one painter and leave their pen, brush and font in it, so each sets what it needs.
// Many outlines lie on half coordinates: a pen 1 wide centred on 12.5 covers exactly the pixel
// from 12 to 13, while a whole coordinate would smear it over two.
const QColor Face(50, 50, 50);
const QColor Amber(255, 176, 48);
const QColor Light(235, 235, 238);

// A sunken area: dark fill, shadow above and light below.
void DrawRecess(QPainter& p, const QRectF& r, const QColor& fill, qreal radius) {
    // Three layers, in this order: a faint white shape one pixel lower, which stays visible as a
    // lip below the edge; the dark shape on r itself; and the fill. The fill is inset by 1.5 at
    // the top but 0.5 at the bottom, so the shadow is thickest above.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRoundedRect(r.adjusted(0, 1, 0, 1), radius, radius);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(1, 1.5, -1, -0.5), radius - 0.5, radius - 0.5);
}

// A raised panel with a soft vertical gradient.
void DrawPanel(QPainter& p, const QRectF& r, int top, int bottom, qreal radius) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(top, top, top + 4));
    g.setColorAt(1, QColor(bottom, bottom, bottom + 4));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    // The highlight lies one pixel under the top edge and stops a radius short of each side, where
    // the corners begin to curve.
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.drawLine(r.topLeft() + QPointF(radius, 1), r.topRight() + QPointF(-radius, 1));
}

void DrawTitleStrip(QPainter& p) {
    QLinearGradient g(0, 0, 0, 20);
    g.setColorAt(0, QColor(86, 86, 92));
    g.setColorAt(1, QColor(36, 36, 40));
    p.fillRect(QRect(0, 0, SkinWidth, 20), g);
    p.fillRect(QRect(0, 20, SkinWidth, 1), QColor(20, 20, 22));
    p.fillRect(QRect(0, 21, SkinWidth, 1), QColor(70, 70, 74));

    p.setFont(ArialFont(7.5, true));
    // The shadow is the same text one pixel right and down, painted first so that the light text
    // covers it.
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(QPoint(47, 14), QStringLiteral("ZORVANE"));
    p.setPen(Light);
    p.drawText(QPoint(46, 13), QStringLiteral("ZORVANE"));
    p.setFont(ArialFont(7));
    p.setPen(QColor(160, 160, 168));
    p.drawText(QPoint(104, 13), QStringLiteral("audio recorder"));
}

// The four symbols of the hot zones (about, help, minimise, close), each centred on its zone.
void DrawHotZones(QPainter& p) {
    const int centres[] = {SkinWidth - 49, SkinWidth - 37, SkinWidth - 25, SkinWidth - 13};
    for (int i = 0; i < 4; ++i) {
        // Centres are 12 apart and boxes 11 wide, which leaves one pixel between them: the first
        // covers 345.5 to 356.5 and the next starts at 357.5.
        const QRectF box(centres[i] - 5.5, 4.5, 11, 11);
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, i == 3 ? QColor(200, 70, 60) : QColor(110, 110, 118));
        g.setColorAt(1, i == 3 ? QColor(120, 30, 26) : QColor(54, 54, 60));
        p.setPen(QPen(QColor(0, 0, 0, 180), 1));
        p.setBrush(g);
        p.drawRoundedRect(box, 2.5, 2.5);
        p.setPen(QPen(Light, 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        switch (i) {
        case 0: // about
            p.drawLine(c + QPointF(0, -0.5), c + QPointF(0, 3));
            p.drawPoint(c + QPointF(0, -2.8));
            break;
        case 1: { // help
            QPainterPath q;
            q.moveTo(c + QPointF(-2, -1.6));
            q.cubicTo(c + QPointF(-2, -4.2), c + QPointF(2.4, -4.2), c + QPointF(2.2, -1.6));
            q.cubicTo(c + QPointF(2, 0), c + QPointF(0, 0), c + QPointF(0, 1.4));
            // The question mark is an open curve, which the box's gradient brush would otherwise
            // fill.
            p.setBrush(Qt::NoBrush);
            p.drawPath(q);
            p.drawPoint(c + QPointF(0, 3.4));
            break;
        }
        case 2: // minimise
            p.drawLine(c + QPointF(-2.5, 2.5), c + QPointF(2.5, 2.5));
            break;
        default: // close
            p.drawLine(c + QPointF(-2.3, -2.3), c + QPointF(2.3, 2.3));
            p.drawLine(c + QPointF(-2.3, 2.3), c + QPointF(2.3, -2.3));
            break;
        }
    }
}

void DrawLogo(QPainter& p) {
    const QPointF c(20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(c + QPointF(0.5, 1.5), 17, 17);
    QRadialGradient g(c + QPointF(-5, -6), 24);
    g.setColorAt(0, QColor(255, 222, 140));
    g.setColorAt(0.55, Amber);
    g.setColorAt(1, QColor(168, 92, 10));
    p.setBrush(g);
    p.setPen(QPen(QColor(60, 34, 6), 1.2));
    p.drawEllipse(c, 16.5, 16.5);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - 13, c.y() - 13, 26, 26), 40 * 16, 100 * 16);
    // The second five points are the first five negated, so the letter looks the same after half a
    // turn about c. Change a point together with its partner to keep that.
    QPainterPath z;
    z.moveTo(c + QPointF(-7.5, -8));
    z.lineTo(c + QPointF(7.5, -8));
    z.lineTo(c + QPointF(7.5, -4.5));
    z.lineTo(c + QPointF(-2.5, 4.8));
    z.lineTo(c + QPointF(7.5, 4.8));
    z.lineTo(c + QPointF(7.5, 8));
    z.lineTo(c + QPointF(-7.5, 8));
    z.lineTo(c + QPointF(-7.5, 4.5));
    z.lineTo(c + QPointF(2.5, -4.8));
    z.lineTo(c + QPointF(-7.5, -4.8));
    z.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 30, 12));
    p.drawPath(z);
}

void DrawReelWell(QPainter& p, QPointF c) {
    QRadialGradient g(c, 31);
    g.setColorAt(0, QColor(26, 26, 28));
    g.setColorAt(0.9, QColor(34, 34, 36));
    g.setColorAt(1, QColor(18, 18, 20));
    p.setPen(QPen(QColor(255, 255, 255, 36), 1));
    p.setBrush(g);
    p.drawEllipse(c, 31, 31);
    p.setPen(QPen(QColor(0, 0, 0, 170), 1));
    p.setBrush(Qt::NoBrush);
    // A dark arc from 20 to 160 degrees shades the upper rim, so the well looks sunken.
    p.drawArc(QRectF(c.x() - 31, c.y() - 31, 62, 62), 20 * 16, 140 * 16);
}

void DrawLedWindow(QPainter& p) {
    DrawRecess(p, QRectF(142.5, 32.5, 118, 37), QColor(16, 14, 12), 4);
    p.setPen(Qt::NoPen);
    for (int x : {180, 220}) {
        for (int y : {45, 55}) {
            // A wide faint disc under a small solid one makes each dot glow. The four dots form
            // two colons and belong to the skin, so they do not change with the digits.
            p.setBrush(QColor(Amber.red(), Amber.green(), Amber.blue(), 60));
            p.drawEllipse(QPointF(x + 1.5, y + 1.5), 3, 3);
            p.setBrush(Amber);
            p.drawEllipse(QPointF(x + 1.5, y + 1.5), 1.6, 1.6);
        }
    }
}

// The meter slot under imLeft and imright, with a scale of -38 to 0 dB (one cell is half a decibel).
void DrawMeterSlot(QPainter& p) {
    DrawRecess(p, QRectF(83.5, 68.5, 233, 18), QColor(12, 12, 12), 2);
    p.setFont(ArialFont(5.5));
    const struct {
        int Cells;
        const char* Text;
    } marks[] = {{0, "-38"}, {16, "-30"}, {36, "-20"}, {56, "-10"}, {66, "-5"}, {76, "0 dB"}};
    for (const auto& mark : marks) {
        // A cell is 3 pixels wide and worth half a decibel: 16 cells are 8 dB above -38, so -30
        // stands at 86 + 48 = 134. The last mark would fall at 314, just past the final cell, and
        // is pulled back to 313.
        const int x = 86 + 3 * mark.Cells - (mark.Cells == 76 ? 1 : 0);
        p.setPen(QColor(120, 120, 126));
        p.drawLine(x, 88, x, 90);
        const QString text = QString::fromLatin1(mark.Text);
        const int w = p.fontMetrics().horizontalAdvance(text);
        // The first label starts at its tick and the last one ends there, so neither sticks out of
        // the scale; the others are centred.
        const int left = mark.Cells == 0 ? x : (mark.Cells == 76 ? x - w : x - w / 2);
        // Red begins at cell 66, where DrawMeterBack also switches its unlit cells to red.
        p.setPen(mark.Cells >= 66 ? QColor(210, 90, 70) : QColor(150, 150, 156));
        p.drawText(QPoint(left, 98), text);
    }
}

void DrawFileField(QPainter& p) {
    DrawRecess(p, QRectF(12.5, 100.5, 375, 24), Face, 4);
    p.setFont(ArialFont(6.5, true));
    p.setPen(QColor(128, 128, 134));
    p.drawText(QPoint(24, 116), QStringLiteral("FileName"));
}

void DrawButtonBar(QPainter& p) {
    DrawPanel(p, QRectF(12.5, 127.5, 375, 44), 66, 46, 5);
    // A dark line with a light one to its right reads as a groove; the two grooves split the bar
    // into three groups.
    for (int x : {171, 253}) {
        p.setPen(QColor(0, 0, 0, 120));
        p.drawLine(x, 133, x, 166);
        p.setPen(QColor(255, 255, 255, 26));
        p.drawLine(x + 1, 133, x + 1, 166);
    }
}

void DrawFrame(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(96, 96, 102));
    p.drawLine(0, 0, SkinWidth - 1, 0);
    p.drawLine(0, 0, 0, SkinHeight - 1);
    // The dark edges come after the light ones and so take the two corners they share.
    p.setPen(QColor(16, 16, 18));
    p.drawLine(0, SkinHeight - 1, SkinWidth - 1, SkinHeight - 1);
    p.drawLine(SkinWidth - 1, 0, SkinWidth - 1, SkinHeight - 1);
}

QImage NewImage(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is required even when it is transparent.
    image.fill(fill);
    return image;
}

} // namespace

QFont ArialFont(qreal PointSize, bool Bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The fractional setter is needed for sizes such as 5.5 and 7.5.
    font.setPointSizeF(PointSize);
    font.setBold(Bold);
    return font;
}

QImage Skin() {
    QImage image = NewImage(SkinWidth, SkinHeight, Face);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 22, 0, SkinHeight);
    body.setColorAt(0, QColor(58, 58, 60));
    body.setColorAt(1, QColor(46, 46, 48));
    p.fillRect(QRect(0, 22, SkinWidth, SkinHeight - 22), body);
    // Later parts cover earlier ones. The LED window and meter slot need the panel beneath them,
    // the logo reaches from the title strip down into the body, and the frame goes last so that
    // nothing overlaps the border.
    DrawTitleStrip(p);
    DrawHotZones(p);
    DrawPanel(p, QRectF(84.5, 28.5, 231, 68), 60, 44, 6);
    DrawReelWell(p, QPointF(51, 62));
    DrawReelWell(p, QPointF(348, 62));
    DrawLedWindow(p);
    DrawMeterSlot(p);
    DrawFileField(p);
    DrawButtonBar(p);
    DrawLogo(p);
    DrawFrame(p);
    return image;
}

QImage SeekGroove() {
    QImage image = NewImage(370, 18, QColor(40, 40, 42));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawRecess(p, QRectF(0.5, 6.5, 369, 7), QColor(14, 14, 14), 3);
    p.setPen(QColor(90, 90, 96));
    // Eleven ticks, from 15 to 355, leave 15 pixels at either end, half the width of SeekKnob. The
    // step of 34 is a tenth of the 340 between them.
    for (int x = 15; x < 370; x += 34) {
        p.drawLine(x, 2, x, 4);
        p.drawLine(x, 15, x, 16);
    }
    return image;
}

QImage SeekKnob() {
    // The transparent fill lets the groove show around the knob's rounded corners.
    QImage image = NewImage(30, 15, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 15);
    g.setColorAt(0, QColor(250, 214, 130));
    g.setColorAt(0.5, Amber);
    g.setColorAt(1, QColor(150, 84, 10));
    p.setPen(QPen(QColor(40, 24, 4), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 29, 14), 4, 4);
    p.setPen(QColor(90, 52, 8));
    for (int x : {11, 15, 19}) {
        p.drawLine(QPointF(x + 0.5, 4), QPointF(x + 0.5, 11));
    }
    return image;
}

QImage StatusBackground() {
    QImage image = NewImage(360, 18, QColor(50, 50, 50));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(24, 24, 26));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 359, 17), 3, 3);
    p.setPen(QColor(255, 255, 255, 30));
    // This translucent line lies over the dark bottom border and lightens it between the rounded
    // corners.
    p.drawLine(QPointF(3, 17.5), QPointF(357, 17.5));
    return image;
}

} // namespace Artwork
