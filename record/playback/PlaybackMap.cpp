// PlaybackMap's type: which player an open output device belongs to.
#include "playback/PlaybackMap.h"

#include <algorithm>
#include <new>

namespace {

template <typename Entries> auto FindEntry(Entries& entries, win::HWAVEOUT device) {
    return std::find_if(entries.begin(), entries.end(),
                        [device](const auto& entry) { return entry.first == device; });
}

} // namespace

bool CPlaybackMap::Add(win::HWAVEOUT device, CPlaybackMusic* player) noexcept {
    try {
        entries_.emplace_back(device, player);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

CPlaybackMusic* CPlaybackMap::Find(win::HWAVEOUT device) const {
    const auto found = FindEntry(entries_, device);
    return found == entries_.end() ? nullptr : found->second;
}

void CPlaybackMap::Remove(win::HWAVEOUT device) {
    if (const auto found = FindEntry(entries_, device); found != entries_.end()) {
        entries_.erase(found);
    }
}
