// The program's message boxes. Every box, the engine's too, goes through the platform's MessageBoxA, so
// that one handler shows them all: a modal Qt box whose nested loop keeps draining the engine's messages.
#pragma once

#include "win/Window.h"

#include <QString>

QString ApplicationTitle();

// The Qt box behind MessageBoxA; the engine bridge installs it as the handler.
int ShowQtMessageBox(void* Context, win::HWND Owner, const char* Text, const char* Caption, win::UINT Type);

// How many boxes the Qt handler has shown so far, the engine's too: a caller learns whether a call it made
// has already told the user what failed.
unsigned ShownMessageBoxes();

// An error box with an OK button, captioned with the application title unless a caption is given.
void ShowErrorBox(const QString& Text, const QString& Caption = ApplicationTitle());
// An error box whose text is Message with a full stop added.
void ShowErrorMessage(const QString& Message);
// A question with Yes and No; true when the answer is Yes.
bool AskYesNo(const QString& Text, const QString& Caption);
