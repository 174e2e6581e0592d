// The message queue of one thread: posted messages, calls carried in from other threads (message boxes),
// the quit request and the toolkit's wake hook. Any thread posts or carries; only the owner thread takes,
// and it runs carried calls whenever it looks at its queue.
#pragma once

#include "win/Window.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace win::detail {

class ThreadQueue;

// A call run on another thread's behalf; the asking thread waits until it is done.
struct CarriedCall {
    std::function<LRESULT()> work;
    std::shared_ptr<ThreadQueue> replyTo;
    // Guarded by replyTo's lock.
    LRESULT result = 0;
    bool ran = false;
    bool done = false;
};

struct MessageFilter {
    HWND window = nullptr; // null: every message of the thread
    UINT min = 0;          // min and max 0: every number
    UINT max = 0;
    bool takeQuit = true; // false: a quit request is left for the toolkit
    // A message that another thread queued with this number (see ThreadQueue::BeginDrain) or a later one
    // ends the search; messages queued by the owner thread itself do not.
    std::uint64_t foreignBefore = std::numeric_limits<std::uint64_t>::max();

    bool Admits(const MSG& message) const;
    bool AdmitsQuit() const;
};

class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
public:
    // The calling thread's queue, made on first use and ended when the thread ends.
    static std::shared_ptr<ThreadQueue> Current();
    bool IsCurrent() const;

    enum class Posted { Refused, Queued, QueuedWake };
    // Any thread. Refused once the owner thread has ended; QueuedWake asks the caller to CallWakeHook once
    // it holds no lock of its own.
    Posted Enqueue(const MSG& message);
    void CallWakeHook();
    // Any thread. False once the owner thread has ended.
    bool Carry(std::shared_ptr<CarriedCall> call);
    void PostQuit(int exitCode);
    void SetWakeHook(QueueWakeHook hook, void* context);

    // Owner thread only. Next runs the carried calls, then takes (or with remove false, copies) the first
    // message the filter admits; it waits up to waitFor for one (nullopt: as long as it takes).
    std::optional<MSG> Next(const MessageFilter& filter, bool remove,
                            std::optional<std::chrono::milliseconds> waitFor);
    void RunCarriedCalls();
    // Waits until a message or a carried call is queued; a quit request does not count.
    bool WaitForInput(std::optional<std::chrono::milliseconds> waitFor);
    // Arms a wake when a message is waiting and none is pending: the caller is about to enter a loop of
    // the toolkit's own that only drains when woken.
    void WakeIfWaiting();
    // Starts a drain: the pending wake, if any, has been answered. Returns the number that the next queued
    // message will get; whatever comes from then on calls the hook again.
    std::uint64_t BeginDrain();
    bool QuitPending() const;
    // Drops every queued message of a window that is being destroyed.
    void DropMessagesOf(HWND window);
    // Waits for a call that this thread carried elsewhere, running calls carried in meanwhile; nullopt
    // when the other thread ended before it ran the call.
    std::optional<LRESULT> AwaitReply(const CarriedCall& call);

    // The thread has ended: nothing more is queued, waiting callers are answered with nothing.
    void End();
    void Complete(CarriedCall& call, LRESULT result, bool ran);

private:
    // Runs add with the lock held, then wakes waiting takers once the lock is free, so that they do not
    // wake only to wait for it. nullopt once the thread has ended (add did not run); otherwise true when
    // the caller must call the hook.
    template <typename Add> std::optional<bool> Queue(Add add);
    bool HasInput() const { return !posted_.empty() || !carried_.empty(); }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    struct QueuedMessage {
        MSG message;
        std::uint64_t number; // in the order of queuing
        bool fromOwner;       // queued by the owner thread itself
    };
    std::deque<QueuedMessage> posted_;
    std::uint64_t queuedCount_ = 0;
    std::deque<std::shared_ptr<CarriedCall>> carried_;
    bool quitPending_ = false;
    int quitCode_ = 0;
    bool wakePending_ = false; // the hook was called and no drain has started since
    bool ended_ = false;
    std::uint64_t changes_ = 0;

    // Held while the hook runs, so that it is never called after SetWakeHook removed it.
    std::mutex hookMutex_;
    QueueWakeHook hook_ = nullptr;
    void* hookContext_ = nullptr;
};

// Runs work on target's thread, the next time that thread looks at its queue, and waits for the result;
// nullopt when that thread has ended first.
std::optional<LRESULT> CallOn(ThreadQueue& target, std::function<LRESULT()> work);

// Forgets the windows of a thread that has ended (WindowTable.cpp).
void ForgetWindowsOf(const ThreadQueue* owner);

} // namespace win::detail
