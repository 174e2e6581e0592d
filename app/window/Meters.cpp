// The level meters: the three pictures painted once at creation (unlit cells, lit strip, peak marker),
// and per level message the decibels, labels, held maxima, bar lengths and the two meters' pictures.
// 76 cells of two 2 x 2 squares (rows 1..2 and 4..5); unlit cell i at columns 3i..3i+1, lit cell i one
// column further right. One cell is half a decibel: the meter spans -38 dB to 0 dB.
#include "window/Meters.h"

#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int Cells = 76;
// How often the current-level labels change, and how long a quieter maximum waits (ms).
constexpr win::DWORD LabelIntervalMs = 200;
constexpr win::DWORD MaximumHoldMs = 1000;

void FillCell(QPainter& p, int column, const QColor& colour) {
    p.fillRect(column, 1, 2, 2, colour);
    p.fillRect(column, 4, 2, 2, colour);
}

// Round half to even, as the program's arithmetic rounds.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// Copies the first Width columns of Source's rows into Picture from column X on, cut at Picture's edges:
// what a source-copying blit of the strip does, without a painter for each level.
void CopyColumns(QImage& Picture, const QImage& Source, std::int32_t X, std::int32_t Width) {
    Width = std::min({Width, Source.width(), Picture.width() - X});
    if (X < 0 || Width <= 0) {
        return;
    }
    const int rows = std::min(Picture.height(), Source.height());
    for (int y = 0; y < rows; ++y) {
        std::memcpy(Picture.scanLine(y) + 4 * X, Source.constScanLine(y),
                    4 * static_cast<std::size_t>(Width));
    }
}

} // namespace

struct TZorvane::MeterChannel {
    std::int32_t& Cells;
    std::int32_t& Max;
    win::DWORD& MaxTick;
    TMeterShown& Shown;
    QLabel* Level;
    QLabel* MaxLabel;
    QLabel* Meter;
    QLatin1String Name; // "L" or "R"
};

std::int32_t PeakDecibels(std::int32_t Peak) {
    if (Peak <= 0) {
        return -76;
    }
    return RoundEven(20.0 * std::log10(Peak / 32768.0));
}

int LevelLabelWidth(const QFontMetrics& Metrics, const QString& Prefix, int Designed) {
    int width = Designed;
    for (int db = 0; db >= -99; --db) {
        width =
            std::max(width, Metrics.horizontalAdvance(Prefix + QString::number(db) + QStringLiteral("db")));
    }
    return width;
}

void TZorvane::FitLevelLabels() {
    const std::pair<QLabel*, QString> labels[] = {{ui->lbMaxL, QStringLiteral("MaxL:")},
                                                  {ui->lbMaxR, QStringLiteral("MaxR:")},
                                                  {ui->lbLeftDB, QStringLiteral("L:")},
                                                  {ui->lbRightDB, QStringLiteral("R:")}};
    for (const auto& [label, prefix] : labels) {
        label->resize(LevelLabelWidth(label->fontMetrics(), prefix, label->width()), label->height());
    }
}

QImage MeterPicture(const QImage& Back, const QImage& Lit, const QImage& Peak, std::int32_t Cells,
                    std::int32_t MarkerX) {
    constexpr QImage::Format Pixels = QImage::Format_RGB32;
    QImage picture = Back.convertToFormat(Pixels);
    CopyColumns(picture, Lit.convertToFormat(Pixels), 0, 3 * Cells);
    CopyColumns(picture, Peak.convertToFormat(Pixels), MarkerX, 2);
    return picture;
}

void TZorvane::DrawMeterBack() {
    QPainter p(&FBackDC);
    p.fillRect(FBackDC.rect(), QColor(80, 80, 80));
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

void TZorvane::WMRecordLevel(win::WPARAM WParam, win::LPARAM LParam) {
    if (!FRecording && !FPlaying) {
        return;
    }
    const std::int32_t leftDb = PeakDecibels(static_cast<std::int32_t>(WParam));
    const std::int32_t rightDb = PeakDecibels(static_cast<std::int32_t>(LParam));
    if (ApplySilenceRules(leftDb, rightDb)) {
        return;
    }
    const win::DWORD now = TickSource();
    const bool rewriteLabels = now - FLabelTick >= LabelIntervalMs;
    if (rewriteLabels) {
        FLabelTick = now;
    }
    UpdateMeter({FLeftCells, FMaxLeft, FMaxLeftTick, FLeftShown, ui->lbLeftDB, ui->lbMaxL, ui->imLeft,
                 QLatin1String("L")},
                leftDb, rewriteLabels, now);
    UpdateMeter({FRightCells, FMaxRight, FMaxRightTick, FRightShown, ui->lbRightDB, ui->lbMaxR, ui->imright,
                 QLatin1String("R")},
                rightDb, rewriteLabels, now);
}

void TZorvane::UpdateMeter(const MeterChannel& Channel, std::int32_t Db, bool RewriteLabel, win::DWORD Now) {
    if (Db > Channel.Max || Now - Channel.MaxTick >= MaximumHoldMs) {
        Channel.Max = Db;
        Channel.MaxLabel->setText(QStringLiteral("Max%1:%2db").arg(Channel.Name).arg(Db));
        Channel.MaxTick = Now;
    }
    if (RewriteLabel) {
        Channel.Level->setText(QStringLiteral("%1:%2db").arg(Channel.Name).arg(Db));
    }
    const std::int32_t lit = 2 * Db + Cells;
    if (Channel.Cells > lit) {
        Channel.Cells = Channel.Cells > 1 ? Channel.Cells - 1 : 0;
    } else {
        Channel.Cells = lit;
    }
    const std::int32_t markerCell = 2 * Channel.Max + Cells - 1;
    const std::int32_t markerX = markerCell < Channel.Cells ? 3 * Channel.Cells : 3 * markerCell;
    const TMeterShown shown{Channel.Cells, markerX};
    if (Channel.Shown == shown) {
        return;
    }
    Channel.Shown = shown;
    Channel.Meter->setPixmap(
        QPixmap::fromImage(MeterPicture(FBackDC, FLitDC, FPeakDC, Channel.Cells, markerX)));
}

void TZorvane::ShowMeterRest() {
    ui->imLeft->setPixmap(QPixmap::fromImage(FBackDC));
    ui->imright->setPixmap(QPixmap::fromImage(FBackDC));
    FLeftShown = {};
    FRightShown = {};
}
