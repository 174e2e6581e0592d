// The host window of the engine's tests: receives WM_RECORD_LEVEL on the test's thread and keeps the peaks.
#pragma once

#include "win/Window.h"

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
    ~LevelHost();
    LevelHost(const LevelHost&) = delete;
    LevelHost& operator=(const LevelHost&) = delete;

    win::HWND Handle() const { return window_; }
    const std::vector<TLevel>& Levels() const { return levels_; }
    void ClearLevels() { levels_.clear(); }
    // Runs after each level report has been kept.
    void OnLevel(std::function<void()> handler) { onLevel_ = std::move(handler); }

private:
    static win::LRESULT Procedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);

    win::HWND window_ = nullptr;
    std::vector<TLevel> levels_;
    std::function<void()> onLevel_;
};

} // namespace recordtest
