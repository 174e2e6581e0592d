// The tests' host window.
#include "LevelHost.h"

#include "record/RecordTypes.h"

namespace recordtest {

// Turns each WM_RECORD_LEVEL message into a kept TLevel, left from wParam and right from lParam,
// then runs the handler, which therefore already finds the new report in Levels().
LevelHost::LevelHost()
    : window_([this](win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
          return Keep(message, wParam, lParam);
      }) {}

bool LevelHost::Keep(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message != WM_RECORD_LEVEL) {
        return false;
    }
    levels_.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
    if (onLevel_) {
        onLevel_();
    }
    return true;
}

} // namespace recordtest
