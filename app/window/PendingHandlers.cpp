// Handlers whose windows and rules come with the playback, tag, real-time log, about and options
// windows; until then they do nothing.
#include "window/Zorvane.h"

void TZorvane::AppendRealTimeLog() {}
void TZorvane::tbPlayItClick(QObject*) {}
void TZorvane::tbStopPlaybackClick(QObject*) {}
void TZorvane::imTrackButtonMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TZorvane::imTrackButtonMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}
void TZorvane::imTrackButtonMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TZorvane::PlayIt1Click(QObject*) {}
void TZorvane::StopPlayback1Click(QObject*) {}
void TZorvane::MMWomDone(win::WPARAM, win::LPARAM) {}
void TZorvane::WMPlaybackEnd() {}
