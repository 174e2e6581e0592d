// Tip texts of the notification-area icon.
#include "Trayicon/TrayTip.h"

QString CutTrayTip(const QString& Text) {
    qsizetype end = 0;
    for (int count = 0; count < MaxTrayTipLength && end < Text.size(); ++count) {
        // A lone surrogate counts as one character; 62 characters that are all pairs keep 124 code
        // units.
        const bool pair =
            Text[end].isHighSurrogate() && end + 1 < Text.size() && Text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return Text.left(end);
}
