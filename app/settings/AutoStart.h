// The program's desktop entry: the menu entry that an install puts where desktops find it, and the
// autostart entry that makes the desktop session start the program hidden in the tray. Both come from one
// template (zorvane.desktop.in). GUI thread.
#pragma once

#include <QString>

namespace AutoStart {

// One argument of an Exec value as the Desktop Entry rules want it: in double quotes with '"', '`', '$'
// and '\' escaped by a backslash, '%' doubled, then the string escapes of a value (\\, \n, \t, \r).
QString ExecArgument(const QString& Argument);

// The entry's text with Exec (arguments already quoted) as its Exec value.
QString DesktopEntry(const QString& Exec);

// $XDG_CONFIG_HOME/autostart/zorvane.desktop, with ~/.config for an unset or relative XDG_CONFIG_HOME.
QString AutoStartFileName();

// Writes the entry that starts Program with "-h" (atomically: a reader sees the old entry or the whole new
// one), or removes it. Empty on success, else the text to tell the user.
QString WriteAutoStartEntry(const QString& FileName, const QString& Program);
QString RemoveAutoStartEntry(const QString& FileName);

} // namespace AutoStart
