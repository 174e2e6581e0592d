// The three meter pictures, painted once at creation: the unlit cells, the lit strip and the peak marker.
// 76 cells of two 2 x 2 squares (rows 1..2 and 4..5); unlit cell i at columns 3i..3i+1, lit cell i one
// column further right.
#include "Zorvane.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int Cells = 76;

void FillCell(QPainter& p, int column, const QColor& colour) {
    p.fillRect(column, 1, 2, 2, colour);
    p.fillRect(column, 4, 2, 2, colour);
}

// Round half to even, as the program's arithmetic rounds.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

void TZorvane::DrawMeterBack() {
    QPainter p(&FBackDC);
    p.fillRect(FBackDC.rect(), QColor(50, 50, 50));
    for (int i = 0; i < Cells; ++i) {
        FillCell(p, 3 * i, i < 66 ? QColor(50, 50, 50) : QColor(96, 0, 0));
    }
}

void TZorvane::DrawMeterLit(int Count) {
    QPainter p(&FLitDC);
    for (int b = 0; b < Count; ++b) {
        const int d = RoundEven(255.0 * b / Cells);
        FillCell(p, 3 * b + 1, QColor(d, 255 - d, 0));
    }
}

void TZorvane::DrawPeakMark() {
    QPainter p(&FPeakDC);
    FillCell(p, 0, Qt::white);
}
