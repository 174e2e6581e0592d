// The accelerator character of a caption: the character after an ampersand; a doubled ampersand stands for
// an ampersand and marks nothing; when several characters are marked the last one counts.
#pragma once

#include <QChar>
#include <QString>

// A null QChar when the caption marks no character.
QChar CaptionAccelerator(const QString& Caption);

// Whether Key is the accelerator of Caption, compared without regard to case.
bool IsAccelerator(QChar Key, const QString& Caption);
