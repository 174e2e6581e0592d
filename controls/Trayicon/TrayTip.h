// The tip text of the notification-area icon: at most 62 characters.
#pragma once

#include <QString>

inline constexpr int MaxTrayTipLength = 62;

// The first MaxTrayTipLength characters of Text; a character outside the basic plane is never split.
QString CutTrayTip(const QString& Text);
