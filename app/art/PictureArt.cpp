// The image lists' pictures (reel frames, LED digits, button glyphs) and the notification-area pictures.
#include "art/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <cstring>
#include <functional>

namespace Artwork {
namespace {

// Paints two kinds of picture: strips, for which one helper lays equal cells side by side and
// calls a drawing function once per cell, and single square tray pictures. Each drawing function
// works in coordinates that start at 0 in its own cell, and the index it receives selects the
// frame, digit or glyph. Triangle, PauseBars and Dot serve both the glyphs and the tray pictures.
// The shape helpers replace the painter's pen and brush, so code that follows them has to set its
// own.
const QColor Amber(255, 176, 48);

// Makes one image for the whole strip: 12 reels of 60 x 60 give 720 x 60. The callback gets cell
// numbers from 0 to count - 1, and whatever it leaves unpainted stays transparent.
QImage Strip(int count, int width, int height, const std::function<void(QPainter&, int)>& draw) {
    QImage image(count * width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        // Save and restore undo the shift, the clip and any pen or brush the callback left behind.
        // Without them the shifts would add up, and cell 2 would start at 3 * width.
        p.save();
        p.translate(i * width, 0);
        // Set after the shift, the clip is in cell coordinates. It keeps soft edges and wide pens
        // out of the neighbouring cell.
        p.setClipRect(0, 0, width, height);
        draw(p, i);
        p.restore();
    }
    return image;
}

// One reel turned by Frame x 10 degrees: three spokes repeat every 120 degrees, so 12 frames make a turn
// of the pattern.
void DrawReel(QPainter& p, int frame) {
    const QPointF c(30, 30);
    QRadialGradient flange(c + QPointF(-8, -10), 40);
    flange.setColorAt(0, QColor(214, 214, 220));
    flange.setColorAt(0.6, QColor(150, 150, 158));
    flange.setColorAt(1, QColor(92, 92, 100));
    p.setPen(QPen(QColor(30, 30, 34), 1));
    p.setBrush(flange);
    p.drawEllipse(c, 27.5, 27.5);

    const qreal turn = frame * 10.0;
    for (int spoke = 0; spoke < 3; ++spoke) {
        QPainterPath window;
        // A window is 84 degrees wide and starts 18 past the middle of a spoke, so 36 degrees of
        // metal remain between two windows. In frame 0 the windows run from 18 to 102, 138 to 222
        // and 258 to 342, and the spokes are centred on 0, 120 and 240.
        const qreal start = turn + spoke * 120.0 + 18.0;
        window.arcMoveTo(QRectF(c.x() - 24, c.y() - 24, 48, 48), start);
        window.arcTo(QRectF(c.x() - 24, c.y() - 24, 48, 48), start, 84);
        // The inner arc runs backwards from the angle where the outer one ended. arcTo joins the
        // two with a straight edge and closeSubpath adds the other, which gives a ring section
        // between radius 12 and 24.
        window.arcTo(QRectF(c.x() - 12, c.y() - 12, 24, 24), start + 84, -84);
        window.closeSubpath();
        QRadialGradient tape(c, 24);
        tape.setColorAt(0.45, QColor(58, 40, 28));
        tape.setColorAt(1, QColor(96, 66, 44));
        p.setPen(QPen(QColor(40, 40, 44), 1));
        p.setBrush(tape);
        p.drawPath(window);
    }
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    // Qt counts these angles in sixteenths of a degree, so the gleam spans 60 to 140 degrees. It
    // does not depend on turn, so it stays in place while the reel rotates.
    p.drawArc(QRectF(c.x() - 26, c.y() - 26, 52, 52), 60 * 16, 80 * 16);

    QRadialGradient hub(c + QPointF(-2, -3), 11);
    hub.setColorAt(0, QColor(240, 240, 244));
    hub.setColorAt(1, QColor(120, 120, 128));
    p.setPen(QPen(QColor(36, 36, 40), 1));
    p.setBrush(hub);
    p.drawEllipse(c, 8.5, 8.5);
    p.setBrush(QColor(30, 30, 32));
    p.drawEllipse(c, 3.2, 3.2);
    for (int notch = 0; notch < 3; ++notch) {
        // The notches point along the spokes. The sine is negated because y grows downwards while
        // arcTo counts counter-clockwise; with a plain sine the notches would turn against the
        // windows.
        const qreal a = qDegreesToRadians(turn + notch * 120.0);
        const QPointF tip = c + QPointF(std::cos(a) * 5.5, -std::sin(a) * 5.5);
        p.setPen(QPen(QColor(30, 30, 32), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, tip);
    }
}

// Seven segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
QPainterPath Segment(int segment) {
    // A bar is 3.2 thick. Its ends are points cut at 45 degrees, since each tip is t long and
    // rises t to either side, so a horizontal and a vertical bar meet along parallel edges.
    const qreal t = 1.6; // half thickness
    auto horizontal = [t](qreal x0, qreal x1, qreal y) {
        QPainterPath s;
        s.moveTo(x0, y);
        s.lineTo(x0 + t, y - t);
        s.lineTo(x1 - t, y - t);
        s.lineTo(x1, y);
        s.lineTo(x1 - t, y + t);
        s.lineTo(x0 + t, y + t);
        s.closeSubpath();
        return s;
    };
    auto vertical = [t](qreal x, qreal y0, qreal y1) {
        QPainterPath s;
        s.moveTo(x, y0);
        s.lineTo(x + t, y0 + t);
        s.lineTo(x + t, y1 - t);
        s.lineTo(x, y1);
        s.lineTo(x - t, y1 - t);
        s.lineTo(x - t, y0 + t);
        s.closeSubpath();
        return s;
    };
    // The 0.4 taken off each end keeps a gap where bars meet: the top bar ends at (12.0, 3.0) and
    // the upper right one begins at (12.4, 3.4).
    const qreal left = 2.6, right = 12.4, top = 3.0, middle = 15.0, bottom = 27.0;
    switch (segment) {
    case 0:
        return horizontal(left + 0.4, right - 0.4, top);
    case 1:
        return vertical(right, top + 0.4, middle - 0.4);
    case 2:
        return vertical(right, middle + 0.4, bottom - 0.4);
    case 3:
        return horizontal(left + 0.4, right - 0.4, bottom);
    case 4:
        return vertical(left, middle + 0.4, bottom - 0.4);
    case 5:
        return vertical(left, top + 0.4, middle - 0.4);
    default:
        return horizontal(left + 0.4, right - 0.4, middle);
    }
}

// The digit indexes the table directly and must be 0 to 9, which the 10 cells of LedDigits keep
// to. Unlit segments are painted in a dim brown rather than left out.
void DrawDigit(QPainter& p, int digit) {
    static const char* const lit[] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                      "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 7; ++s) {
        // s counts the letters a to g as 0 to 6. Digit 1 has "bc", so just s = 1 and s = 2 light
        // up.
        const bool on = std::strchr(lit[digit], 'a' + s) != nullptr;
        if (on) {
            // The glow is the same shape, mostly transparent and 0.6 lower. It has to go down
            // first so that the segment covers all but its lower fringe.
            p.setBrush(QColor(Amber.red(), Amber.green(), Amber.blue(), 70));
            p.drawPath(Segment(s).translated(0, 0.6));
        }
        p.setBrush(on ? Amber : QColor(58, 42, 24));
        p.drawPath(Segment(s));
    }
}

// Points right, with the tip halfway down the right edge of r. There is no direction argument, so
// a triangle pointing left needs a mirrored painter.
void Triangle(QPainter& p, const QRectF& r, const QColor& colour) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawPath(path);
}

void PauseBars(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    // Each bar takes 36% of the width and 28% stays open: a width of 10 gives two bars of 3.6 and
    // a gap of 2.8.
    const qreal w = r.width() * 0.36;
    p.drawRoundedRect(QRectF(r.left(), r.top(), w, r.height()), 1, 1);
    p.drawRoundedRect(QRectF(r.right() - w, r.top(), w, r.height()), 1, 1);
}

void Dot(QPainter& p, QPointF c, qreal radius, const QColor& colour) {
    // The bright spot sits a third of the radius up and to the left. The gradient ends at 1.4
    // radii, just before the far rim at about 1.47, so the lower right edge gets the full dark
    // shade.
    QRadialGradient g(c + QPointF(-radius / 3, -radius / 3), radius * 1.4);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(220), 1));
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
}

void Square(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(190), 1));
    p.setBrush(colour);
    p.drawRoundedRect(r, 1.5, 1.5);
}

// The glyph number is the cell's place in the strip, so reordering the cases reorders the
// pictures. A new glyph also needs a higher count in ButtonGlyphs, and its own case before the
// default.
void DrawGlyph(QPainter& p, int glyph) {
    const QColor green(96, 220, 104), white(236, 236, 240), red(232, 52, 48), yellow(246, 200, 70);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case 0: { // new file
        p.setPen(QPen(white, 1.2));
        p.setBrush(QColor(255, 255, 255, 40));
        QPainterPath page;
        page.moveTo(5, 2.5);
        page.lineTo(12, 2.5);
        page.lineTo(15.5, 6);
        page.lineTo(15.5, 17.5);
        page.lineTo(5, 17.5);
        page.closeSubpath();
        p.drawPath(page);
        break;
    }
    case 1: // back
        Triangle(p, QRectF(3, 5, 7, 10).translated(0, 0), white);
        p.save();
        // Shift and negative scale together send x to 20 - x, so the two boxes between 3 and 17
        // mirror onto that same span.
        p.translate(20, 0);
        p.scale(-1, 1);
        Triangle(p, QRectF(3, 5, 7, 10), white);
        Triangle(p, QRectF(10, 5, 7, 10), white);
        p.restore();
        break;
    case 2: // forward
        Triangle(p, QRectF(3, 5, 7, 10), white);
        Triangle(p, QRectF(10, 5, 7, 10), white);
        break;
    case 3:
        Triangle(p, QRectF(5, 3, 11, 14), green);
        break;
    case 4:
        PauseBars(p, QRectF(5, 4, 10, 12), green);
        break;
    case 5:
        Square(p, QRectF(5, 5, 10, 10), green);
        break;
    case 6: { // eject
        QPainterPath roof;
        roof.moveTo(10, 3.5);
        roof.lineTo(16, 11);
        roof.lineTo(4, 11);
        roof.closeSubpath();
        p.setPen(QPen(white.darker(170), 1));
        p.setBrush(white);
        p.drawPath(roof);
        p.drawRect(QRectF(4, 13, 12, 3));
        break;
    }
    case 7: { // open: a folder
        p.setPen(QPen(QColor(120, 84, 20), 1));
        p.setBrush(QColor(214, 160, 50));
        p.drawRoundedRect(QRectF(2.5, 4.5, 7, 4), 1, 1);
        // The flap is painted after the tab and the back so that it overlaps them. Its top edge
        // lies 2 to 2.5 further right than its bottom edge, which makes the folder look open.
        p.drawRoundedRect(QRectF(2.5, 6.5, 15, 10), 1.2, 1.2);
        QLinearGradient g(0, 8, 0, 17);
        g.setColorAt(0, QColor(255, 226, 130));
        g.setColorAt(1, yellow);
        p.setBrush(g);
        QPainterPath flap;
        flap.moveTo(5, 9.5);
        flap.lineTo(18.5, 9.5);
        flap.lineTo(16.5, 16.5);
        flap.lineTo(2.5, 16.5);
        flap.closeSubpath();
        p.drawPath(flap);
        break;
    }
    case 8: // save
        p.setPen(QPen(QColor(30, 60, 110), 1));
        p.setBrush(QColor(80, 130, 210));
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 13), 1.5, 1.5);
        p.setBrush(white);
        p.drawRect(QRectF(6.5, 3.5, 7, 4.5));
        p.drawRect(QRectF(6, 11, 8, 5.5));
        break;
    case 9: { // tag
        QPainterPath tag;
        tag.moveTo(3, 10);
        tag.lineTo(9, 4);
        tag.lineTo(17, 4);
        tag.lineTo(17, 16);
        tag.lineTo(9, 16);
        tag.closeSubpath();
        p.setPen(QPen(QColor(120, 84, 20), 1));
        p.setBrush(yellow);
        p.drawPath(tag);
        // The hole is a dark dot painted on the tag, not a cut, so the background does not show
        // through.
        p.setBrush(QColor(50, 50, 50));
        p.drawEllipse(QPointF(8.5, 10), 1.5, 1.5);
        break;
    }
    case 10: // info
        Dot(p, QPointF(10, 10), 7, QColor(70, 120, 210));
        p.setPen(QPen(white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 9), QPointF(10, 14));
        // A point takes the shape of the pen's cap, so the round cap of width 2 makes this a round
        // dot.
        p.drawPoint(QPointF(10, 6));
        break;
    case 11:
        Dot(p, QPointF(10, 10), 6.5, red);
        break;
    case 12:
        PauseBars(p, QRectF(5, 4, 10, 12), yellow);
        break;
    case 13:
        Square(p, QRectF(4.5, 4.5, 11, 11), white);
        break;
    case 14: // volume: three faders
        for (int i = 0; i < 3; ++i) {
            const qreal x = 5 + i * 5;
            p.setPen(QPen(QColor(150, 150, 156), 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x, 3), QPointF(x, 17));
            const qreal y = (i == 0) ? 12 : (i == 1 ? 6 : 9);
            p.setPen(QPen(QColor(40, 40, 44), 1));
            p.setBrush(i == 1 ? green : white);
            p.drawRoundedRect(QRectF(x - 2.5, y - 1.5, 5, 3), 1, 1);
        }
        break;
    case 15: // queue: a clock
        p.setPen(QPen(QColor(40, 40, 44), 1));
        p.setBrush(white);
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.setPen(QPen(QColor(40, 40, 44), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(10, 5));
        p.drawLine(QPointF(10, 10), QPointF(13.5, 11.5));
        p.setPen(QPen(red, 1.2));
        p.drawLine(QPointF(10, 10), QPointF(6.5, 14));
        break;
    case 16: { // option: a gear
        QPainterPath gear;
        for (int tooth = 0; tooth < 8; ++tooth) {
            const qreal a = qDegreesToRadians(tooth * 45.0);
            const QPointF c(10 + std::cos(a) * 6.5, 10 + std::sin(a) * 6.5);
            gear.addEllipse(c, 2.2, 2.2);
        }
        gear.addEllipse(QPointF(10, 10), 6.2, 6.2);
        // The teeth overlap the body. Winding fill counts the overlaps as solid, where the default
        // odd-even rule would leave holes in them.
        gear.setFillRule(Qt::WindingFill);
        QPainterPath hole;
        hole.addEllipse(QPointF(10, 10), 2.4, 2.4);
        p.setPen(QPen(QColor(60, 60, 66), 1));
        p.setBrush(QColor(190, 190, 198));
        // Merging the circles into one outline first keeps the pen from tracing their inner edges;
        // the hole is then really cut out and stays transparent.
        p.drawPath(gear.simplified().subtracted(hole));
        break;
    }
    default: // 17: record and pause
        Dot(p, QPointF(7.5, 10), 5, red);
        PauseBars(p, QRectF(13, 5.5, 5.5, 9), yellow);
        break;
    }
}

void DrawTray(QPainter& p, TrayPicture picture) {
    // Coordinates are for the 32 x 32 grid that TrayImage sets up. The disc is painted first and
    // the mark on top of it; plain recording has no mark, just the red disc.
    const QPointF c(16, 16);
    const QColor white(250, 250, 250);
    switch (picture) {
    case TrayPicture::Idle: {
        QRadialGradient g(c + QPointF(-5, -6), 22);
        g.setColorAt(0, QColor(255, 222, 140));
        g.setColorAt(0.55, Amber);
        g.setColorAt(1, QColor(168, 92, 10));
        p.setPen(QPen(QColor(60, 34, 6), 1.5));
        p.setBrush(g);
        p.drawEllipse(c, 14.5, 14.5);
        p.setPen(QPen(QColor(46, 30, 12), 3.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The letter is an open stroked path. With the disc's gradient still set as brush,
        // drawPath would fill it as well.
        p.setBrush(Qt::NoBrush);
        QPainterPath z;
        z.moveTo(9.5, 9.5);
        z.lineTo(22.5, 9.5);
        z.lineTo(9.5, 22.5);
        z.lineTo(22.5, 22.5);
        p.drawPath(z);
        break;
    }
    case TrayPicture::Recording:
    case TrayPicture::RecordingPaused:
        Dot(p, c, 14, QColor(226, 40, 36));
        break;
    case TrayPicture::Playing:
    case TrayPicture::PlayingPaused:
        Dot(p, c, 14, QColor(48, 170, 64));
        break;
    }
    if (picture == TrayPicture::Playing) {
        // The box starts at 12, right of centre, because a triangle's centre of gravity lies a
        // third of the way from its base: 12 + 12 / 3 = 16, the middle of the disc.
        Triangle(p, QRectF(12, 8.5, 12, 15), white);
    }
    if (picture == TrayPicture::RecordingPaused || picture == TrayPicture::PlayingPaused) {
        PauseBars(p, QRectF(9.5, 9, 13, 14), white);
    }
}

} // namespace

QImage ReelFrames() {
    return Strip(12, 60, 60, DrawReel);
}
QImage LedDigits() {
    return Strip(10, 15, 30, DrawDigit);
}
QImage ButtonGlyphs() {
    return Strip(18, 20, 20, DrawGlyph);
}

const char* TrayFileName(TrayPicture Picture) {
    switch (Picture) {
    case TrayPicture::Recording:
        return "ti_rec.ico";
    case TrayPicture::RecordingPaused:
        return "ti_rec_p.ico";
    case TrayPicture::Playing:
        return "ti_play.ico";
    case TrayPicture::PlayingPaused:
        return "ti_play_p.ico";
    // Idle shares the final return, so a value outside the enumeration also gets the idle file.
    case TrayPicture::Idle:
        break;
    }
    return "ti.ico";
}

QImage TrayImage(TrayPicture Picture, int Size) {
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale along with the shapes: at Size 64 the factor is 2 and the idle letter's 3.4
    // stroke becomes 6.8 pixels.
    p.scale(Size / 32.0, Size / 32.0); // drawn on a 32 x 32 grid
    DrawTray(p, Picture);
    return image;
}

} // namespace Artwork
