// Window classes and live windows.
#include "WindowTable.h"

#include "Immortal.h"

#include <cctype>

namespace win::detail {

namespace {

// Builds the key under which classes_ stores a class, so "Button" and "BUTTON" both become
// "button". className must not be null, since the string is built from it unchecked.
std::string ClassKey(const char* className) {
    std::string key(className);
    for (char& c : key) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 0x7F can be; hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::uintptr_t HandleValue(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

} // namespace

WindowTable& WindowTable::Instance() {
    static Immortal<WindowTable> table;
    return table.value;
}

ATOM WindowTable::Register(const char* className, WNDPROC procedure) {
    if (className == nullptr || *className == '\0' || procedure == nullptr) {
        return 0;
    }
    std::lock_guard lock(classMutex_);
    // try_emplace leaves an existing entry untouched, so a second registration keeps the first
    // procedure and atom. The atom counter moves only on success: the first class gets 0xC000, the
    // next 0xC001.
    const auto [entry, added] = classes_.try_emplace(ClassKey(className), WindowClass{nextAtom_, procedure});
    if (!added) {
        return 0;
    }
    ++nextAtom_;
    return entry->second.atom;
}

bool WindowTable::Unregister(const char* className) {
    if (className == nullptr) {
        return false;
    }
    const std::string key = ClassKey(className);
    std::lock_guard lock(classMutex_);
    const auto found = classes_.find(key);
    if (found == classes_.end()) {
        return false;
    }
    // A class stays while windows of it exist.
    if (windows_.Any([&key](const WindowRecord& window) { return window.classKey == key; })) {
        return false;
    }
    classes_.erase(found);
    return true;
}

WNDPROC WindowTable::ProcedureOf(const char* className) const {
    if (className == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(classMutex_);
    const auto found = classes_.find(ClassKey(className));
    return found == classes_.end() ? nullptr : found->second.procedure;
}

// Checks nothing itself: className must be non-null and owner must hold a queue, because PostTo
// dereferences it. The record is filled in completely before the table can hand it to another
// thread.
HWND WindowTable::Add(const char* className, WNDPROC procedure, std::shared_ptr<ThreadQueue> owner) {
    auto window = std::make_shared<WindowRecord>();
    window->procedure = procedure;
    window->classKey = ClassKey(className);
    window->owner = std::move(owner);
    // The handle is a number that never addresses memory.
    return reinterpret_cast<HWND>(windows_.Add(std::move(window)));
}

std::shared_ptr<WindowRecord> WindowTable::Find(HWND window) const {
    return windows_.Find(HandleValue(window));
}

void WindowTable::Remove(HWND window) {
    windows_.Remove(HandleValue(window));
}

void WindowTable::ForgetOwner(const ThreadQueue* owner) {
    // Compares addresses only. QueueOwner still holds the queue during this call, so no new queue
    // can have the same address.
    windows_.RemoveIf([owner](const WindowRecord& window) { return window.owner.get() == owner; });
}

// Stays Refused when the handle finds no window, as the visitor then does not run. On QueuedWake
// the caller gets a share of the queue, which keeps it alive until CallWakeHook is called outside
// the table's lock.
ThreadQueue::Posted WindowTable::PostTo(HWND window, const MSG& message,
                                        std::shared_ptr<ThreadQueue>& owner) {
    ThreadQueue::Posted posted = ThreadQueue::Posted::Refused;
    windows_.Visit(HandleValue(window), [&](const WindowRecord& record) {
        posted = record.owner->Enqueue(message);
        if (posted == ThreadQueue::Posted::QueuedWake) {
            owner = record.owner;
        }
    });
    return posted;
}

void ForgetWindowsOf(const ThreadQueue* owner) {
    WindowTable::Instance().ForgetOwner(owner);
}

} // namespace win::detail
