// Live objects behind opaque handles. A handle is a number that is never reused, so a stale handle finds
// nothing instead of another object, and no handle is ever dereferenced. Lookups share the lock: threads
// posting to windows and the owner dispatching them do not wait for each other.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace win::detail {

// One counter for every table, so that no two objects of any kind share a handle value.
inline std::uintptr_t NextHandleValue() {
    static std::atomic<std::uintptr_t> next{0x10000};
    return next.fetch_add(4);
}

template <typename T> class HandleTable {
public:
    std::uintptr_t Add(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        // Taken under the lock, so that every new handle is the table's largest and the entries stay
        // sorted without sorting.
        const std::uintptr_t handle = NextHandleValue();
        objects_.emplace_back(handle, std::move(object));
        return handle;
    }

    std::shared_ptr<T> Find(std::uintptr_t handle) const {
        std::shared_lock lock(mutex_);
        const auto found = Locate(handle);
        return found == objects_.end() ? nullptr : found->second;
    }

    // Calls visit(object) with the table locked for lookups, so that the object is not removed meanwhile;
    // false when the handle finds nothing.
    template <typename Visitor> bool Visit(std::uintptr_t handle, Visitor visit) const {
        std::shared_lock lock(mutex_);
        const auto found = Locate(handle);
        if (found == objects_.end()) {
            return false;
        }
        visit(*found->second);
        return true;
    }

    std::shared_ptr<T> Remove(std::uintptr_t handle) {
        std::lock_guard lock(mutex_);
        const auto found = Locate(handle);
        if (found == objects_.end()) {
            return nullptr;
        }
        std::shared_ptr<T> object = std::move(found->second);
        objects_.erase(found);
        return object;
    }

    // Removes every object for which matches(object) is true and hands them back, so that they are
    // released outside the table's lock.
    template <typename Predicate> std::vector<std::shared_ptr<T>> RemoveIf(Predicate matches) {
        std::vector<std::shared_ptr<T>> removed;
        std::lock_guard lock(mutex_);
        std::erase_if(objects_, [&](Entry& entry) {
            if (!matches(*entry.second)) {
                return false;
            }
            removed.push_back(std::move(entry.second));
            return true;
        });
        return removed;
    }

    template <typename Predicate> bool Any(Predicate matches) const {
        std::shared_lock lock(mutex_);
        return std::any_of(objects_.begin(), objects_.end(),
                           [&matches](const Entry& entry) { return matches(*entry.second); });
    }

private:
    using Entry = std::pair<std::uintptr_t, std::shared_ptr<T>>;
    using Entries = std::vector<Entry>;

    // A binary search: a lookup on every posted message costs no hashing or division.
    typename Entries::const_iterator Locate(std::uintptr_t handle) const {
        const auto found =
            std::lower_bound(objects_.begin(), objects_.end(), handle,
                             [](const Entry& entry, std::uintptr_t key) { return entry.first < key; });
        return found != objects_.end() && found->first == handle ? found : objects_.end();
    }
    typename Entries::iterator Locate(std::uintptr_t handle) {
        const auto found = std::as_const(*this).Locate(handle);
        return objects_.begin() + (found - objects_.cbegin());
    }

    mutable std::shared_mutex mutex_;
    Entries objects_; // sorted by handle
};

} // namespace win::detail
