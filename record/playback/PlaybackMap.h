// PlaybackMap's type: which player an open output device belongs to. GUI thread only.
#pragma once

#include "win/WaveOut.h"

#include <utility>
#include <vector>

class CPlaybackMusic;

// An ordered table of (device, player) pairs; it holds one entry per playback whose device is open, so it
// stays small and a linear search is the fastest.
class CPlaybackMap {
public:
    constexpr CPlaybackMap() = default;

    // Appends the pair; false when no memory can be had, the table then unchanged.
    bool Add(win::HWAVEOUT device, CPlaybackMusic* player) noexcept;
    // The player of the first entry of device; none when there is no such entry.
    CPlaybackMusic* Find(win::HWAVEOUT device) const;
    // Deletes the first entry of device, if there is one; the others keep their order.
    void Remove(win::HWAVEOUT device);
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<win::HWAVEOUT, CPlaybackMusic*>> entries_;
};
