// Work that the first paint of the main window waits for, begun on a thread of its own when the program
// starts, so that it overlaps the rest of the start-up: fontconfig's configuration (a few milliseconds of
// reading), which the first text needs, and the sound server's sources, which the device list needs.
#pragma once

class TStartupPrefetch {
public:
    TStartupPrefetch();
    ~TStartupPrefetch();
    TStartupPrefetch(const TStartupPrefetch&) = delete;
    TStartupPrefetch& operator=(const TStartupPrefetch&) = delete;
};

// Returns once a font configuration being read ahead is there. fontconfig does not wait for a reading in
// progress: a text measured before it ends reads the whole configuration a second time.
void AwaitFontConfiguration();

// Looks up the image plugins and loads the one that the tray pictures need, on the calling thread: work
// that a program can do while it waits for the server's answers.
void ReadyImagePlugins();
