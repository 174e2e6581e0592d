// Test stand-in for the program's message boxes: records every box, answers it, and can hold boxes open
// in a nested loop so that tests see what is dispatched meanwhile.
#pragma once

#include "win/MessageBox.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct RecordedBox {
    std::string text;
    std::string caption;
    win::UINT type;
    int depth; // boxes open at once when this one opened, itself included
};

// Installs itself as the message-box handler of the calling thread; restores the default when destroyed.
// Boxes run on the installing thread; the accessors may be called from any thread.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = win::IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<RecordedBox> Boxes() const; // in the order they were opened
    std::vector<std::string> Texts() const;
    void Clear();
    // While held, a box stays open: the handler runs a nested loop dispatching the thread's messages
    // until Release() is called (from a message handler, a timer or another thread). Release() lets go of
    // every box open at that moment. depth counts the boxes open at once, so a test can see that boxes
    // nest or do not.
    void SetHoldOpen(bool hold);
    void Release();
    int MaxDepth() const;

private:
    static int OnBox(void* context, win::HWND owner, const char* text, const char* caption, win::UINT type);
    int Show(const char* text, const char* caption, win::UINT type);

    const int answer_;
    mutable std::mutex mutex_;
    std::vector<RecordedBox> boxes_;
    bool hold_ = false;
    int open_ = 0;
    int maxDepth_ = 0;
    std::atomic<unsigned> releases_{0};
};

// Dispatches the calling thread's messages until done() is true or timeoutMs passed; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// Dispatches the calling thread's messages until done() is true, however long it takes.
void PumpUntil(const std::function<bool()>& done);
// Dispatches for about durationMs.
void PumpFor(int durationMs);

} // namespace testsupport
