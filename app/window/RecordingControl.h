// The recording-control rule that needs no window.
#pragma once

#include <QString>

// Whether the stop of a recording into FileName opens the tag editor: the setting is on, the file is an
// MP3, and no automatic restart follows (unattended recording does not wait for a person between files).
bool TagEditorFollowsStop(bool OpenTagEditAuto, const QString& FileName, bool RestartFollows);
