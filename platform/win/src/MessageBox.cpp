// Message boxes: the host's handler on its own thread, carried there from any other thread.
#include "win/MessageBox.h"

#include "Immortal.h"
#include "ThreadQueue.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace win {

using detail::ThreadQueue;

namespace {

struct InstalledHandler {
    MessageBoxHandler handler = nullptr;
    void* context = nullptr;
    std::shared_ptr<ThreadQueue> thread; // the thread that installed it
};

struct HandlerSlot {
    std::mutex mutex;
    InstalledHandler installed;
};

HandlerSlot& Slot() {
    static detail::Immortal<HandlerSlot> slot;
    return slot.value;
}

InstalledHandler Installed() {
    HandlerSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return slot.installed;
}

const char* TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

int ShowOnStderr(const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

// Runs on the thread that is to show the box.
int ShowHere(HWND owner, const char* text, const char* caption, UINT type) {
    const InstalledHandler installed = Installed();
    if (installed.handler == nullptr || !installed.thread->IsCurrent()) {
        return ShowOnStderr(text, caption);
    }
    // The box's modal loop may belong to a toolkit that drains only when woken; messages already waiting
    // behind the one being handled must still reach it.
    installed.thread->WakeIfWaiting();
    return installed.handler(installed.context, owner, text, caption, type);
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler, void* context) {
    InstalledHandler installed;
    if (handler != nullptr) {
        installed = InstalledHandler{handler, context, ThreadQueue::Current()};
    }
    HandlerSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.installed = std::move(installed);
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    text = TextOrEmpty(text);
    caption = TextOrEmpty(caption);
    const InstalledHandler installed = Installed();
    if (installed.handler == nullptr || installed.thread->IsCurrent()) {
        return ShowHere(owner, text, caption, type);
    }
    const auto answer = detail::CallOn(*installed.thread, [owner, type, carriedText = std::string(text),
                                                           carriedCaption = std::string(caption)] {
        return static_cast<LRESULT>(ShowHere(owner, carriedText.c_str(), carriedCaption.c_str(), type));
    });
    // The handler's thread has ended: nobody can show the box there.
    return answer ? static_cast<int>(*answer) : ShowOnStderr(text, caption);
}

} // namespace win
