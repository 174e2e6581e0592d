// The host window of the engine's tests: receives WM_RECORD_LEVEL on the test's thread and keeps the peaks.
#pragma once

#include "HostWindow.h"

#include <functional>
#include <vector>

namespace recordtest {

struct TLevel {
    int Left;
    int Right;
};

class LevelHost {
public:
    LevelHost();
    LevelHost(const LevelHost&) = delete;
    LevelHost& operator=(const LevelHost&) = delete;

    win::HWND Handle() const { return window_.Handle(); }
    const std::vector<TLevel>& Levels() const { return levels_; }
    void ClearLevels() { levels_.clear(); }
    // Runs after each level report has been kept.
    void OnLevel(std::function<void()> handler) { onLevel_ = std::move(handler); }

private:
    bool Keep(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    std::vector<TLevel> levels_;
    std::function<void()> onLevel_;
    testsupport::HostWindow window_; // last: no message reaches a host half made or half gone
};

} // namespace recordtest
