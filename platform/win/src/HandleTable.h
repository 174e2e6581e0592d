// Live objects behind opaque handles. A handle is a number that is never reused, so a stale handle finds
// nothing instead of another object, and no handle is ever dereferenced.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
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
        const std::uintptr_t handle = NextHandleValue();
        std::lock_guard lock(mutex_);
        objects_.emplace(handle, std::move(object));
        return handle;
    }

    std::shared_ptr<T> Find(std::uintptr_t handle) const {
        std::lock_guard lock(mutex_);
        const auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : found->second;
    }

    // Calls visit(object) with the table locked; false when the handle finds nothing.
    template <typename Visitor> bool Visit(std::uintptr_t handle, Visitor visit) const {
        std::lock_guard lock(mutex_);
        const auto found = objects_.find(handle);
        if (found == objects_.end()) {
            return false;
        }
        visit(*found->second);
        return true;
    }

    std::shared_ptr<T> Remove(std::uintptr_t handle) {
        std::lock_guard lock(mutex_);
        const auto found = objects_.find(handle);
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
        for (auto it = objects_.begin(); it != objects_.end();) {
            if (matches(*it->second)) {
                removed.push_back(std::move(it->second));
                it = objects_.erase(it);
            } else {
                ++it;
            }
        }
        return removed;
    }

    template <typename Predicate> bool Any(Predicate matches) const {
        std::lock_guard lock(mutex_);
        for (const auto& entry : objects_) {
            if (matches(*entry.second)) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::uintptr_t, std::shared_ptr<T>> objects_;
};

} // namespace win::detail
