// Handlers whose windows and rules come with the playback, tag, real-time log, about and options
// windows; until then they do nothing.
#include "window/Zorvane.h"

void TZorvane::EditMP3Tag1Click(QObject*) {}
void TZorvane::About1Click(QObject*) {}
void TZorvane::tbSetClick(QObject*) {}
