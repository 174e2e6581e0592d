// The toolkit's wake hook and re-entrant draining.
#include "CaseNames.h"
#include "QueueFixture.h"
#include "TestWindow.h"
#include "WindowTestCalls.h"
#include "win/MessageBox.h"
#include "win/Window.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wintest {
namespace {

using testsupport::CaseName;
using testsupport::PrintTo;
using win::WM_USER;

// Counts hook calls and the threads they came from.
class WakeCounter {
public:
    static void Hook(void* context) { static_cast<WakeCounter*>(context)->Note(); }
    int Calls() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(threads_.size());
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    // Waits for the hook call of a thread that blocks until it is answered.
    bool AwaitCalls(int calls) const {
        for (int i = 0; i < 5000 && Calls() < calls; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Calls() >= calls;
    }

private:
    void Note() {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
    }
    mutable std::mutex mutex_;
    std::vector<std::thread::id> threads_;
};

struct BatchCase {
    const char* name;
    int messages;
};

class WakeHookBatches : public QueueFixture, public ::testing::WithParamInterface<BatchCase> {};

// A batch posted from a worker wakes the toolkit once, from the worker; one drain takes the batch; the next
// batch wakes again.
TEST_P(WakeHookBatches, WakeOncePerDrainFromThePoster) {
    TestWindow window;
    WakeCounter counter;
    win::SetQueueWakeHook(&WakeCounter::Hook, &counter);
    const int n = GetParam().messages;
    for (int batch = 1; batch <= 2; ++batch) {
        std::thread::id posterId;
        std::thread poster([&] {
            posterId = std::this_thread::get_id();
            for (int i = 0; i < n; ++i) {
                win::PostMessageA(window.Handle(), WM_USER, 0, 0);
            }
        });
        poster.join();
        ASSERT_EQ(counter.Calls(), batch) << "batch " << batch;
        EXPECT_EQ(counter.Threads().back(), posterId) << "batch " << batch;
        EXPECT_EQ(win::DrainMessages(), win::TRUE);
        EXPECT_EQ(window.Numbers().size(), static_cast<std::size_t>(batch * n)) << "batch " << batch;
    }
}

INSTANTIATE_TEST_SUITE_P(Win, WakeHookBatches,
                         ::testing::Values(BatchCase{"OneMessage", 1}, BatchCase{"TenMessages", 10}),
                         CaseName());

struct SourceCase {
    const char* name;
    bool fromWorker;
    std::function<void(win::HWND)> act;
    win::BOOL drainResult;
};

class WakeSources : public QueueFixture, public ::testing::WithParamInterface<SourceCase> {};

// Whatever arrives in the queue wakes the toolkit once, on the thread that queued it, and a drain handles it.
TEST_P(WakeSources, WakeTheToolkitOnceAndAreHandledByADrain) {
    const SourceCase& c = GetParam();
    TestWindow window;
    WakeCounter counter;
    win::SetQueueWakeHook(&WakeCounter::Hook, &counter);
    win::SetMessageBoxHandler([](void*, win::HWND, const char*, const char*, win::UINT) { return win::IDOK; },
                              nullptr);
    std::thread::id actingThread = std::this_thread::get_id();
    std::atomic<std::thread::id> workerId;
    std::thread worker;
    if (c.fromWorker) {
        worker = std::thread([&] {
            workerId = std::this_thread::get_id();
            c.act(window.Handle());
        });
        EXPECT_TRUE(counter.AwaitCalls(1));
        actingThread = workerId.load();
    } else {
        c.act(window.Handle());
    }
    EXPECT_EQ(counter.Calls(), 1);
    EXPECT_EQ(counter.Threads().front(), actingThread);
    EXPECT_EQ(win::DrainMessages(), c.drainResult);
    if (worker.joinable()) {
        worker.join();
    }
    EXPECT_EQ(counter.Calls(), 1) << "the drain itself must not wake again";
}

void PostUser(win::HWND window) {
    win::PostMessageA(window, WM_USER, 0, 0);
}
void SendUser(win::HWND window) {
    SendMessage(window, WM_USER, 0, 0);
}
void Quit(win::HWND) {
    win::PostQuitMessage(0);
}

INSTANTIATE_TEST_SUITE_P(
    Win, WakeSources,
    ::testing::Values(SourceCase{"PostFromWorker", true, &PostUser, win::TRUE},
                      SourceCase{"PostOnOwner", false, &PostUser, win::TRUE},
                      SourceCase{"SendFromWorker", true, &SendUser, win::TRUE},
                      SourceCase{"MessageBoxFromWorker", true,
                                 [](win::HWND) { win::MessageBoxA(nullptr, "text", "caption", win::MB_OK); },
                                 win::TRUE},
                      SourceCase{"QuitOnOwner", false, &Quit, win::FALSE}),
    CaseName());

class WakeHook : public QueueFixture {};

TEST_F(WakeHook, InstallingWithMessagesQueuedWakesAtOnce) {
    TestWindow window;
    win::PostMessageA(window.Handle(), WM_USER, 0, 0);
    WakeCounter counter;
    win::SetQueueWakeHook(&WakeCounter::Hook, &counter);
    ASSERT_EQ(counter.Calls(), 1);
    EXPECT_EQ(counter.Threads().front(), std::this_thread::get_id());
    win::SetQueueWakeHook(nullptr, nullptr);
    win::PostMessageA(window.Handle(), WM_USER, 0, 0);
    EXPECT_EQ(counter.Calls(), 1) << "a removed hook is not called";
}

// A handler that drains again handles, inside itself, what waited behind it and what it posted.
TEST_F(WakeHook, DrainNestsInsideAHandler) {
    TestWindow window;
    std::vector<std::string> log;
    window.SetHandler([&](win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
        const win::UINT n = message - WM_USER;
        if (n == 1) {
            log.push_back("1<");
            win::PostMessageA(window.Handle(), WM_USER + 2, 0, 0);
            win::DrainMessages();
            log.push_back("1>");
        } else if (message >= WM_USER) {
            log.push_back(std::to_string(n));
        }
        return 0;
    });
    win::PostMessageA(window.Handle(), WM_USER + 1, 0, 0);
    win::PostMessageA(window.Handle(), WM_USER + 3, 0, 0);
    EXPECT_EQ(win::DrainMessages(), win::TRUE);
    EXPECT_EQ(log, (std::vector<std::string>{"1<", "3", "2", "1>"}));
}

// A thread that posts faster than the handler runs cannot hold a drain: the drain takes what was queued
// when it began, and what comes meanwhile wakes the toolkit for the next one.
TEST_F(WakeHook, ADrainEndsWhileAnotherThreadKeepsPosting) {
    using Clock = std::chrono::steady_clock;
    const auto spinFor = [](std::chrono::microseconds span) {
        const auto until = Clock::now() + span;
        while (Clock::now() < until) {
        }
    };
    std::atomic<int> posted{0};
    std::atomic<bool> stop{false};
    bool first = true;
    TestWindow window;
    window.SetHandler([&](win::UINT, win::WPARAM, win::LPARAM) -> win::LRESULT {
        if (std::exchange(first, false)) {
            // Two more posts: the second began after the drain did, however the threads were scheduled.
            const int seen = posted;
            while (posted < seen + 2) {
                std::this_thread::yield();
            }
        }
        spinFor(std::chrono::microseconds(20));
        return 0;
    });
    WakeCounter counter;
    win::SetQueueWakeHook(&WakeCounter::Hook, &counter);
    // One message every 5 us, four times as fast as they are handled, until the drain has ended.
    std::thread poster([&] {
        while (!stop) {
            win::PostMessageA(window.Handle(), WM_USER, 0, 0);
            ++posted;
            spinFor(std::chrono::microseconds(5));
        }
    });
    while (posted < 20) {
        std::this_thread::yield();
    }
    EXPECT_EQ(win::DrainMessages(), win::TRUE);
    const std::size_t handled = window.Numbers().size();
    stop = true;
    poster.join();
    EXPECT_LT(handled, static_cast<std::size_t>(posted.load())) << "the drain waited for the poster to stop";
    EXPECT_GE(counter.Calls(), 2) << "what came during the drain must wake the toolkit again";
    win::MSG waiting;
    EXPECT_EQ(win::PeekMessageA(&waiting, nullptr, 0, 0, win::PM_NOREMOVE), win::TRUE);
}

struct BoxWakeCase {
    const char* name;
    bool messageWaiting;
    int wakesAtBox;
};

class BoxInsideADrain : public QueueFixture, public ::testing::WithParamInterface<BoxWakeCase> {};

// A box opened by a handler inside a drain wakes the toolkit again when messages wait behind that handler,
// since the box's own loop drains only when woken.
TEST_P(BoxInsideADrain, WakesForMessagesWaitingBehindIt) {
    const BoxWakeCase& c = GetParam();
    TestWindow window;
    WakeCounter counter;
    win::SetQueueWakeHook(&WakeCounter::Hook, &counter);
    struct BoxSeen {
        WakeCounter* counter;
        int wakes = -1;
    } seen{&counter};
    win::SetMessageBoxHandler(
        [](void* context, win::HWND, const char*, const char*, win::UINT) {
            auto* box = static_cast<BoxSeen*>(context);
            box->wakes = box->counter->Calls();
            win::DrainMessages(); // what the toolkit's wake leads to inside the box
            return win::IDOK;
        },
        &seen);
    std::vector<win::UINT> order;
    window.SetHandler([&](win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
        if (message == WM_USER) {
            win::MessageBoxA(nullptr, "box", "caption", win::MB_OK);
            order.push_back(message);
        } else if (message > WM_USER) {
            order.push_back(message);
        }
        return 0;
    });
    win::PostMessageA(window.Handle(), WM_USER, 0, 0);
    if (c.messageWaiting) {
        win::PostMessageA(window.Handle(), WM_USER + 1, 0, 0);
    }
    ASSERT_EQ(counter.Calls(), 1);
    win::DrainMessages();
    EXPECT_EQ(seen.wakes, c.wakesAtBox);
    const std::vector<win::UINT> expected =
        c.messageWaiting ? std::vector<win::UINT>{WM_USER + 1, WM_USER} : std::vector<win::UINT>{WM_USER};
    EXPECT_EQ(order, expected) << "the waiting message is handled inside the box";
}

INSTANTIATE_TEST_SUITE_P(Win, BoxInsideADrain,
                         ::testing::Values(BoxWakeCase{"MessageWaiting", true, 2},
                                           BoxWakeCase{"NothingWaiting", false, 1}),
                         CaseName());

} // namespace
} // namespace wintest
