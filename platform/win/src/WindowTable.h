// The registered window classes and the live windows of the process. A window's handle is a number from
// the table, never a pointer, so a destroyed window's handle finds nothing.
#pragma once

#include "HandleTable.h"
#include "ThreadQueue.h"
#include "win/Window.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace win::detail {

struct WindowRecord {
    WNDPROC procedure = nullptr;
    std::string classKey;
    std::shared_ptr<ThreadQueue> owner;
    bool destroying = false; // owner thread only
};

class WindowTable {
public:
    static WindowTable& Instance();

    // 0 when the name is empty or already registered.
    ATOM Register(const char* className, WNDPROC procedure);
    bool Unregister(const char* className);
    WNDPROC ProcedureOf(const char* className) const;

    HWND Add(const char* className, WNDPROC procedure, std::shared_ptr<ThreadQueue> owner);
    // Null for a destroyed window, a window of an ended thread or a handle that was never a window.
    std::shared_ptr<WindowRecord> Find(HWND window) const;
    void Remove(HWND window);
    void ForgetOwner(const ThreadQueue* owner);
    // Enqueues a message for a live window under the table's lock, so that a window being destroyed
    // cannot get a message after its queued ones were dropped. owner is set only with QueuedWake.
    ThreadQueue::Posted PostTo(HWND window, const MSG& message, std::shared_ptr<ThreadQueue>& owner);

private:
    struct WindowClass {
        ATOM atom;
        WNDPROC procedure;
    };

    mutable std::mutex classMutex_;
    std::map<std::string, WindowClass> classes_; // by lower-case name: class names ignore case
    ATOM nextAtom_ = 0xC000;
    HandleTable<WindowRecord> windows_;
};

} // namespace win::detail
