// Accelerator characters of captions.
#include "TransBtn/CaptionAccelerator.h"

// Steps past the character after each ampersand, so "&&&x" marks x and a final ampersand marks
// nothing; IsAccelerator checks for null first, as unmarked captions match no key.
QChar CaptionAccelerator(const QString& Caption) {
    QChar marked;
    for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != u'&') {
            continue;
        }
        ++i;
        if (Caption[i] != u'&') {
            marked = Caption[i];
        }
    }
    return marked;
}

bool IsAccelerator(QChar Key, const QString& Caption) {
    const QChar marked = CaptionAccelerator(Caption);
    return !marked.isNull() && marked.toCaseFolded() == Key.toCaseFolded();
}
