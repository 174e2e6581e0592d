// The per-thread message queue and the hand-over of calls between threads.
#include "ThreadQueue.h"

#include "win/System.h"

#include <algorithm>

namespace win::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Set when the thread's queue has ended; trivially destructible, so it can still be read while the
// thread's other thread-local objects are being destroyed. Both plain values are read for every posted
// message: the initial-exec model reads them without a call.
__attribute__((tls_model("initial-exec"))) thread_local bool threadEnded = false;
// The calling thread's live queue, as owned by owner below.
__attribute__((tls_model("initial-exec"))) thread_local const ThreadQueue* currentQueue = nullptr;

struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    QueueOwner() = default;
    QueueOwner(const QueueOwner&) = delete;
    QueueOwner& operator=(const QueueOwner&) = delete;
    ~QueueOwner() {
        threadEnded = true;
        currentQueue = nullptr;
        if (queue) {
            queue->End();
            ForgetWindowsOf(queue.get());
        }
    }
};

thread_local QueueOwner owner;

bool AdmitsNumber(UINT min, UINT max, UINT message) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// The queue's lock guards a handful of instructions. A thread that finds it taken tries again for a few
// microseconds before it sleeps: sleeping and being woken costs far more, and a poster that sleeps here may
// hold its device's lock meanwhile.
std::unique_lock<std::mutex> LockBriefly(std::mutex& mutex) {
    constexpr int Attempts = 200;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (mutex.try_lock()) {
            return std::unique_lock(mutex, std::adopt_lock);
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return std::unique_lock(mutex);
}

// A wait of zero has a deadline that has always passed, so that a look at the queue reads no clock.
constexpr Clock::time_point AlreadyPassed = Clock::time_point::min();

std::optional<Clock::time_point> DeadlineAfter(std::optional<std::chrono::milliseconds> waitFor) {
    if (!waitFor) {
        return std::nullopt;
    }
    return waitFor->count() <= 0 ? AlreadyPassed : Clock::now() + *waitFor;
}

bool Passed(std::optional<Clock::time_point> deadline) {
    return deadline && (*deadline == AlreadyPassed || Clock::now() >= *deadline);
}

// Waits on a condition until it holds or an optional deadline passes.
template <typename Predicate>
void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
               std::optional<Clock::time_point> deadline, Predicate ready) {
    if (!deadline) {
        changed.wait(lock, ready);
    } else if (*deadline != AlreadyPassed) {
        changed.wait_until(lock, *deadline, ready);
    }
}

} // namespace

bool MessageFilter::Admits(const MSG& message) const {
    return (window == nullptr || message.hwnd == window) && AdmitsNumber(min, max, message.message);
}

bool MessageFilter::AdmitsQuit() const {
    return takeQuit && window == nullptr && AdmitsNumber(min, max, WM_QUIT);
}

std::shared_ptr<ThreadQueue> ThreadQueue::Current() {
    if (threadEnded) {
        // Called while the thread ends: a queue that takes nothing.
        auto ended = std::make_shared<ThreadQueue>();
        ended->End();
        return ended;
    }
    if (!owner.queue) {
        owner.queue = std::make_shared<ThreadQueue>();
        currentQueue = owner.queue.get();
    }
    return owner.queue;
}

bool ThreadQueue::IsCurrent() const {
    return currentQueue == this;
}

template <typename Add> std::optional<bool> ThreadQueue::Queue(Add add) {
    bool first = false;
    {
        const auto lock = LockBriefly(mutex_);
        if (ended_) {
            return std::nullopt;
        }
        add();
        ++changes_;
        first = !wakePending_;
        wakePending_ = true;
    }
    changed_.notify_all();
    return first;
}

void ThreadQueue::CallWakeHook() {
    std::lock_guard lock(hookMutex_);
    if (hook_ != nullptr) {
        hook_(hookContext_);
    }
}

ThreadQueue::Posted ThreadQueue::Enqueue(const MSG& message) {
    const bool fromOwner = IsCurrent();
    const auto wake = Queue([&] { posted_.push_back({message, queuedCount_++, fromOwner}); });
    if (!wake) {
        return Posted::Refused;
    }
    return *wake ? Posted::QueuedWake : Posted::Queued;
}

bool ThreadQueue::Carry(std::shared_ptr<CarriedCall> call) {
    const auto wake = Queue([&] { carried_.push_back(std::move(call)); });
    if (wake.value_or(false)) {
        CallWakeHook();
    }
    return wake.has_value();
}

void ThreadQueue::PostQuit(int exitCode) {
    const auto wake = Queue([&] {
        quitPending_ = true;
        quitCode_ = exitCode;
    });
    if (wake.value_or(false)) {
        CallWakeHook();
    }
}

void ThreadQueue::SetWakeHook(QueueWakeHook hook, void* context) {
    std::lock_guard hookLock(hookMutex_);
    hook_ = hook;
    hookContext_ = context;
    bool waiting = false;
    {
        std::lock_guard lock(mutex_);
        waiting = hook != nullptr && (HasInput() || quitPending_);
        wakePending_ = waiting;
    }
    // What was queued before the hook existed must not wait for the next post.
    if (waiting) {
        hook_(hookContext_);
    }
}

void ThreadQueue::RunCarriedCalls() {
    for (;;) {
        std::shared_ptr<CarriedCall> call;
        {
            std::lock_guard lock(mutex_);
            if (carried_.empty()) {
                return;
            }
            call = std::move(carried_.front());
            carried_.pop_front();
        }
        LRESULT result = 0;
        try {
            result = call->work();
        } catch (...) {
            // The caller must not wait forever for a call that failed here.
            call->replyTo->Complete(*call, 0, true);
            throw;
        }
        call->replyTo->Complete(*call, result, true);
    }
}

std::optional<MSG> ThreadQueue::Next(const MessageFilter& filter, bool remove,
                                     std::optional<std::chrono::milliseconds> waitFor) {
    const auto deadline = DeadlineAfter(waitFor);
    for (;;) {
        auto lock = LockBriefly(mutex_);
        if (!carried_.empty()) {
            lock.unlock();
            RunCarriedCalls();
            continue;
        }
        // Messages keep their order: the search ends at the first one that another thread queued too late.
        const auto inTime = [&filter](const QueuedMessage& queued) {
            return queued.fromOwner || queued.number < filter.foreignBefore;
        };
        auto found = posted_.begin();
        while (found != posted_.end() && inTime(*found) && !filter.Admits(found->message)) {
            ++found;
        }
        if (found != posted_.end() && inTime(*found)) {
            const MSG message = found->message;
            if (remove && found == posted_.begin()) {
                posted_.pop_front();
            } else if (remove) {
                posted_.erase(found);
            }
            return message;
        }
        // As on the original system, the quit request comes only when nothing else is waiting.
        if (quitPending_ && filter.AdmitsQuit()) {
            if (remove) {
                quitPending_ = false;
            }
            return MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, GetTickCount()};
        }
        if (ended_ || Passed(deadline)) {
            return std::nullopt;
        }
        const std::uint64_t seen = changes_;
        WaitUntil(changed_, lock, deadline, [this, seen] { return changes_ != seen; });
    }
}

bool ThreadQueue::WaitForInput(std::optional<std::chrono::milliseconds> waitFor) {
    std::unique_lock lock(mutex_);
    WaitUntil(changed_, lock, DeadlineAfter(waitFor), [this] { return HasInput() || ended_; });
    return HasInput();
}

void ThreadQueue::WakeIfWaiting() {
    {
        std::lock_guard lock(mutex_);
        if (!HasInput() || wakePending_) {
            return;
        }
        wakePending_ = true;
    }
    CallWakeHook();
}

std::uint64_t ThreadQueue::BeginDrain() {
    std::lock_guard lock(mutex_);
    wakePending_ = false;
    return queuedCount_;
}

bool ThreadQueue::QuitPending() const {
    std::lock_guard lock(mutex_);
    return quitPending_;
}

void ThreadQueue::DropMessagesOf(HWND window) {
    std::lock_guard lock(mutex_);
    std::erase_if(posted_, [window](const QueuedMessage& queued) { return queued.message.hwnd == window; });
}

std::optional<LRESULT> ThreadQueue::AwaitReply(const CarriedCall& call) {
    for (;;) {
        // Calls carried in while this thread waits run now, so two threads calling each other do not
        // deadlock.
        RunCarriedCalls();
        std::unique_lock lock(mutex_);
        if (call.done) {
            return call.ran ? std::optional<LRESULT>(call.result) : std::nullopt;
        }
        if (carried_.empty()) {
            changed_.wait(lock, [this, &call] { return call.done || !carried_.empty(); });
        }
    }
}

void ThreadQueue::Complete(CarriedCall& call, LRESULT result, bool ran) {
    std::lock_guard lock(mutex_);
    call.result = result;
    call.ran = ran;
    call.done = true;
    changed_.notify_all();
}

void ThreadQueue::End() {
    std::deque<std::shared_ptr<CarriedCall>> orphans;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        orphans.swap(carried_);
        posted_.clear();
        quitPending_ = false;
        ++changes_;
        changed_.notify_all();
    }
    for (const auto& call : orphans) {
        call->replyTo->Complete(*call, 0, false);
    }
    std::lock_guard hookLock(hookMutex_);
    hook_ = nullptr;
    hookContext_ = nullptr;
}

std::optional<LRESULT> CallOn(ThreadQueue& target, std::function<LRESULT()> work) {
    auto call = std::make_shared<CarriedCall>();
    call->work = std::move(work);
    call->replyTo = ThreadQueue::Current();
    if (!target.Carry(call)) {
        return std::nullopt;
    }
    return call->replyTo->AwaitReply(*call);
}

} // namespace win::detail
