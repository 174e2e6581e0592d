// Events with manual or automatic reset, waited on with a time-out.
#include "win/Sync.h"

#include "HandleTable.h"
#include "Immortal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace win {

// The object behind an event handle; any thread sets, resets and waits.
struct SyncObject {
    std::mutex mutex;
    std::condition_variable signalled;
    bool manualReset = false;
    bool set = false;
};

namespace {

detail::HandleTable<SyncObject>& Events() {
    static detail::Immortal<detail::HandleTable<SyncObject>> events;
    return events.value;
}

std::uintptr_t HandleValue(HANDLE event) {
    return reinterpret_cast<std::uintptr_t>(event);
}

// Sets or clears the state; false for a handle that is not a live event.
bool SetState(HANDLE event, bool set) {
    const auto object = Events().Find(HandleValue(event));
    if (object == nullptr) {
        return false;
    }
    std::lock_guard lock(object->mutex);
    object->set = set;
    if (set) {
        // An automatic event lets one waiter through; the others see it cleared and wait on.
        object->signalled.notify_all();
    }
    return true;
}

} // namespace

HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name) {
    if (security != nullptr || name != nullptr) {
        return nullptr;
    }
    auto object = std::make_shared<SyncObject>();
    object->manualReset = manualReset != FALSE;
    object->set = initialState != FALSE;
    // The handle is a number that never addresses memory.
    return reinterpret_cast<HANDLE>(Events().Add(std::move(object)));
}

BOOL SetEvent(HANDLE event) {
    return SetState(event, true) ? TRUE : FALSE;
}

BOOL ResetEvent(HANDLE event) {
    return SetState(event, false) ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE event, DWORD timeoutMs) {
    // Held for the wait, so that a CloseHandle meanwhile does not pull the object away.
    const auto object = Events().Find(HandleValue(event));
    if (object == nullptr) {
        return WAIT_FAILED;
    }
    std::unique_lock lock(object->mutex);
    const auto isSet = [&object] { return object->set; };
    if (timeoutMs == INFINITE) {
        object->signalled.wait(lock, isSet);
    } else if (!object->signalled.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
        return WAIT_TIMEOUT;
    }
    if (!object->manualReset) {
        object->set = false;
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE event) {
    return Events().Remove(HandleValue(event)) != nullptr ? TRUE : FALSE;
}

} // namespace win
