// Shared tables and conversions of the program.
#include "common.h"

#include <limits>

// Supplies the file type names and a strict digit parser that tells malformed text (-1) from a
// number too large (exception).
const std::array<const char*, 8> FileTypeNames = {"WAV", "MP3", "WMA", "CDA", "OGG", "APE", "WMV", "ASF"};

QString NotAnIntegerMessage(const QString& Text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(Text);
}

std::int32_t DigitsToInt(const QString& Text) {
    if (Text.isEmpty()) {
        return -1;
    }
    std::int64_t value = 0;
    bool tooLarge = false;
    for (QChar c : Text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        // Adding stops once value passes 2147483647, so a long text cannot overflow 64 bits, yet
        // the scan goes on: "99999999999x" returns -1 instead of throwing.
        if (!tooLarge) {
            value = value * 10 + (c.unicode() - '0');
            tooLarge = value > std::numeric_limits<std::int32_t>::max();
        }
    }
    if (tooLarge) {
        throw EConvertError(NotAnIntegerMessage(Text).toStdString());
    }
    return static_cast<std::int32_t>(value);
}
