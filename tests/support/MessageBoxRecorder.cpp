// The recording message-box handler.
#include "MessageBoxRecorder.h"

#include "win/Window.h"

#include <algorithm>

namespace testsupport {

namespace {

// How long a held box waits for messages before it looks at Release() again.
constexpr win::DWORD HoldSliceMs = 2;

} // namespace

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer_(answer) {
    win::SetMessageBoxHandler(&OnBox, this);
}

MessageBoxRecorder::~MessageBoxRecorder() {
    win::SetMessageBoxHandler(nullptr, nullptr);
}

int MessageBoxRecorder::OnBox(void* context, win::HWND, const char* text, const char* caption,
                              win::UINT type) {
    return static_cast<MessageBoxRecorder*>(context)->Show(text, caption, type);
}

int MessageBoxRecorder::Show(const char* text, const char* caption, win::UINT type) {
    bool hold = false;
    // The count of releases is noted as the box opens, so an earlier Release() does not let this
    // box go, while a later one changes the count for every box then open, nested ones included.
    unsigned releasesAtOpen = 0;
    {
        std::lock_guard lock(mutex_);
        ++open_;
        maxDepth_ = std::max(maxDepth_, open_);
        boxes_.push_back(RecordedBox{text, caption, type, open_});
        hold = hold_;
        releasesAtOpen = releases_.load();
    }
    // The mutex is not held during this loop: a dispatched message may open another box, which
    // enters Show() again on this thread and locks the same non-recursive mutex.
    while (hold && releases_.load() == releasesAtOpen) {
        win::DrainMessages();
        // Draining may itself have run the handler that calls Release(), and this second look
        // saves a needless wait.
        if (releases_.load() == releasesAtOpen) {
            win::WaitMessageTimeout(HoldSliceMs);
        }
    }
    std::lock_guard lock(mutex_);
    --open_;
    return answer_;
}

std::vector<RecordedBox> MessageBoxRecorder::Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
}

std::vector<std::string> MessageBoxRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const RecordedBox& box : Boxes()) {
        texts.push_back(box.text);
    }
    return texts;
}

void MessageBoxRecorder::Clear() {
    std::lock_guard lock(mutex_);
    boxes_.clear();
    // Boxes still held open outlast the clearing, so the maximum restarts at their number: with
    // two open it becomes 2, not 0.
    maxDepth_ = open_;
}

void MessageBoxRecorder::SetHoldOpen(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

void MessageBoxRecorder::Release() {
    ++releases_;
}

int MessageBoxRecorder::MaxDepth() const {
    std::lock_guard lock(mutex_);
    return maxDepth_;
}

} // namespace testsupport
