// Where the program finds its support files, and where it keeps its settings.
#pragma once

#include <QString>

// The folder of the running program, with a trailing '/'.
QString ProgramFolderPath();

// $XDG_CONFIG_HOME/zorvane/set.ini, with ~/.config for an unset XDG_CONFIG_HOME.
QString SettingsFileName();
