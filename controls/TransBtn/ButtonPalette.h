// The fixed colours of the transparent button's frames and of its disabled caption, chosen to read well
// over the program's dark skin as well as over a light one.
#pragma once

#include <QColor>

namespace ButtonPalette {
inline constexpr QRgb Face = 0xffd6d3ce;       // button face (Fa)
inline constexpr QRgb Shadow = 0xff84827e;     // shadow (Sh)
inline constexpr QRgb Highlight = 0xffffffff;  // highlight (Hi)
inline constexpr QRgb DarkShadow = 0xff3c3b39; // dark shadow (Dk)
inline constexpr QRgb Black = 0xff000000;      // black (Bk)
} // namespace ButtonPalette
