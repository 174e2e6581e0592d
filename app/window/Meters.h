// The level meters' arithmetic and composition, apart from the window.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class QFontMetrics;

// Decibels below full scale of a peak of 0..32767, rounded half to even; -76 for a peak of 0 or below.
std::int32_t PeakDecibels(std::int32_t Peak);

// The width a level label needs to show Prefix with any level from 0 to -99 dB and "db" whole, and never
// less than Designed.
int LevelLabelWidth(const QFontMetrics& Metrics, const QString& Prefix, int Designed);

// One meter's picture: the unlit back, the first 3 x Cells columns of the lit strip, and the 2-pixel
// marker at MarkerX (clipped at the right edge).
QImage MeterPicture(const QImage& Back, const QImage& Lit, const QImage& Peak, std::int32_t Cells,
                    std::int32_t MarkerX);
