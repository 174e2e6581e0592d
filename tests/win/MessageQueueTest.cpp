// Posting, ordering, filters, stale handles, destruction, quit and sent messages.
#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "QueueFixture.h"
#include "TestWindow.h"
#include "WindowTestCalls.h"
#include "win/Window.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace wintest {
namespace {

using testsupport::CaseName;
using testsupport::PrintTo;
using win::WM_USER;

// Checks a per-thread message queue with Win32 semantics by comparing what windows receive with
// what was posted or sent to them. Posted messages wait in the owner thread's queue until it
// fetches and dispatches them, while sent messages run the window's handler without being queued.
// TestWindow records what its window procedure gets, so a test can tell a fetched message from a
// dispatched one. Several tests use worker threads; a sent message from a worker needs the owner
// to wait or pump, so such a worker is joined only after that.
constexpr int PumpTimeoutMs = 5000;

struct PostCase {
    const char* name;
    int workers;
    // Also the number of distinct wParam values per worker, from 0 to messagesEach - 1.
    int messagesEach;
};

class PostAcrossThreads : public QueueFixture, public ::testing::WithParamInterface<PostCase> {};

// Every message reaches the owner thread, and each poster's messages keep their order.
TEST_P(PostAcrossThreads, ArriveOnOwnerThreadInPostingOrder) {
    const PostCase& c = GetParam();
    TestWindow window;
    const win::HWND target = window.Handle();
    std::vector<std::thread> workers;
    for (int w = 0; w < c.workers; ++w) {
        workers.emplace_back([target, w, &c] {
            for (int i = 0; i < c.messagesEach; ++i) {
                ASSERT_TRUE(win::PostMessageA(target, WM_USER + w, static_cast<win::WPARAM>(i), 0));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const std::size_t expected = static_cast<std::size_t>(c.workers * c.messagesEach);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window.Numbers().size() == expected; }, PumpTimeoutMs));

    std::vector<win::WPARAM> nextOf(static_cast<std::size_t>(c.workers), 0);
    for (const ReceivedMessage& m : window.Received()) {
        if (m.message == win::WM_CREATE) {
            continue;
        }
        EXPECT_EQ(m.thread, std::this_thread::get_id());
        const std::size_t worker = m.message - WM_USER;
        ASSERT_LT(worker, nextOf.size());
        EXPECT_EQ(m.wParam, nextOf[worker]) << "worker " << worker;
        nextOf[worker] = m.wParam + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Win, PostAcrossThreads,
                         ::testing::Values(PostCase{"OneWorker", 1, 200}, PostCase{"FourWorkers", 4, 250}),
                         CaseName());

enum class Target { Any, A, B };

struct FilterCase {
    const char* name;
    Target window;
    // A range of 0 to 0 means no limit on the number; otherwise both ends are included.
    win::UINT min;
    win::UINT max;
    std::vector<std::string> taken;     // "A1" = window A, WM_USER+1
    std::vector<std::string> remaining; // in queue order
};

class Filters : public QueueFixture, public ::testing::WithParamInterface<FilterCase> {};

// Removing by window and by number range takes exactly the admitted messages, in order, and leaves the rest
// in their order.
TEST_P(Filters, TakeAdmittedMessagesAndLeaveTheRest) {
    const FilterCase& c = GetParam();
    TestWindow a;
    TestWindow b;
    // Turns a message into a short label, such as "B2" for WM_USER + 2 to window B, so that a
    // failure shows the order in readable form.
    const auto label = [&](const win::MSG& m) {
        return std::string(m.hwnd == a.Handle()   ? "A"
                           : m.hwnd == b.Handle() ? "B"
                                                  : "?") +
               std::to_string(m.message - WM_USER);
    };
    // Both windows belong to this thread and share its queue, so the starting order is A1, B2, A3,
    // B1.
    win::PostMessageA(a.Handle(), WM_USER + 1, 0, 0);
    win::PostMessageA(b.Handle(), WM_USER + 2, 0, 0);
    win::PostMessageA(a.Handle(), WM_USER + 3, 0, 0);
    win::PostMessageA(b.Handle(), WM_USER + 1, 0, 0);
    const win::HWND filter = c.window == Target::A   ? a.Handle()
                             : c.window == Target::B ? b.Handle()
                                                     : nullptr;

    std::vector<std::string> taken;
    win::MSG m{};
    // Ends when nothing in the queue passes the filter, even though other messages may still wait
    // there.
    while (win::PeekMessageA(&m, filter, c.min, c.max, win::PM_REMOVE)) {
        taken.push_back(label(m));
    }
    std::vector<std::string> remaining;
    // An unfiltered pass collects what the filter left and empties the queue.
    while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) {
        remaining.push_back(label(m));
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(remaining, c.remaining);
}

INSTANTIATE_TEST_SUITE_P(
    Win, Filters,
    ::testing::Values(
        FilterCase{"Everything", Target::Any, 0, 0, {"A1", "B2", "A3", "B1"}, {}},
        FilterCase{"WindowA", Target::A, 0, 0, {"A1", "A3"}, {"B2", "B1"}},
        FilterCase{"OneNumber", Target::Any, WM_USER + 1, WM_USER + 1, {"A1", "B1"}, {"B2", "A3"}},
        FilterCase{"Range", Target::Any, WM_USER + 2, WM_USER + 3, {"B2", "A3"}, {"A1", "B1"}},
        FilterCase{"WindowAndNumber", Target::B, WM_USER + 1, WM_USER + 1, {"B1"}, {"A1", "B2", "A3"}},
        FilterCase{"NothingAdmitted", Target::A, WM_USER + 2, WM_USER + 2, {}, {"A1", "B2", "A3", "B1"}}),
    CaseName());

class Queue : public QueueFixture {};

TEST_F(Queue, PeekWithoutRemovingLeavesTheMessage) {
    TestWindow window;
    win::PostMessageA(window.Handle(), WM_USER, 7, 8);
    win::MSG m{};
    // The second look must find the same message with the same values, which shows that the first
    // one did not take it.
    for (int look = 0; look < 2; ++look) {
        ASSERT_TRUE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_NOREMOVE)) << "look " << look;
        EXPECT_EQ(m.hwnd, window.Handle());
        EXPECT_EQ(m.message, WM_USER);
        EXPECT_EQ(m.wParam, 7u);
        EXPECT_EQ(m.lParam, 8);
    }
    ASSERT_TRUE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE));
    // One removal empties the queue, so looking twice did not duplicate the message either.
    EXPECT_FALSE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_TRUE(window.Numbers().empty()) << "peeking must not dispatch";
}

TEST_F(Queue, GetMessageWaitsForAPostFromAnotherThread) {
    TestWindow window;
    const win::HWND target = window.Handle();
    std::thread poster([target] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        win::PostMessageA(target, WM_USER + 5, 1, 2);
    });
    win::MSG m{};
    EXPECT_EQ(win::GetMessageA(&m, nullptr, 0, 0), win::TRUE);
    poster.join();
    EXPECT_EQ(m.message, WM_USER + 5);
    EXPECT_EQ(win::DispatchMessageA(&m), 0);
    EXPECT_EQ(window.Numbers(), std::vector<win::UINT>{WM_USER + 5});
}

// The quit request comes after what was queued, ends GetMessage, and is never taken by a removal loop
// of one number or one window.
TEST_F(Queue, QuitComesLastAndOnlyToAnUnfilteredLoop) {
    TestWindow window;
    win::PostMessageA(window.Handle(), WM_USER, 0, 0);
    // Requested between two posts, yet both posted messages have to come out before it.
    win::PostQuitMessage(7);
    win::PostMessageA(window.Handle(), WM_USER + 1, 0, 0);

    win::MSG m{};
    // Takes both posted messages and then ends, although the quit request is still pending.
    while (win::PeekMessageA(&m, nullptr, WM_USER, WM_USER + 1, win::PM_REMOVE)) {
    }
    EXPECT_FALSE(win::PeekMessageA(&m, window.Handle(), 0, 0, win::PM_REMOVE));
    EXPECT_EQ(win::DrainMessages(), win::FALSE) << "the quit request stays for the toolkit";
    // Looks before fetching: if the request had been lost, GetMessageA below would block for good,
    // and this assertion ends the test instead.
    ASSERT_TRUE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_NOREMOVE));
    ASSERT_EQ(m.message, win::WM_QUIT);
    EXPECT_EQ(win::GetMessageA(&m, nullptr, 0, 0), win::FALSE);
    EXPECT_EQ(m.message, win::WM_QUIT);
    // The exit code passed to PostQuitMessage arrives as wParam.
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) << "the quit request was taken";
}

TEST_F(Queue, QuitWaitsBehindQueuedMessages) {
    TestWindow window;
    win::PostQuitMessage(3);
    win::PostMessageA(window.Handle(), WM_USER, 0, 0);
    win::MSG m{};
    ASSERT_EQ(win::GetMessageA(&m, nullptr, 0, 0), win::TRUE);
    EXPECT_EQ(m.message, WM_USER);
    // Guards the blocking GetMessageA that follows, which would not return if taking the earlier
    // message had swallowed the quit request.
    ASSERT_TRUE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_NOREMOVE)) << "the quit request is lost";
    EXPECT_EQ(win::GetMessageA(&m, nullptr, 0, 0), win::FALSE);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Queue, DestroyWindowSendsDestroyAndDropsItsMessages) {
    TestWindow doomed;
    TestWindow other;
    const win::HWND handle = doomed.Handle();
    // The posts alternate between the windows, so dropping the messages of one has to pick them
    // out from between those of the other.
    for (int i = 0; i < 3; ++i) {
        win::PostMessageA(handle, WM_USER, 0, 0);
        win::PostMessageA(other.Handle(), WM_USER + 1, 0, 0);
    }
    // Only the owner thread destroys.
    std::thread([handle] { EXPECT_EQ(win::DestroyWindow(handle), win::FALSE); }).join();
    // The refused attempt from the other thread must have left the window alive.
    ASSERT_EQ(win::IsWindow(handle), win::TRUE);

    ASSERT_EQ(win::DestroyWindow(handle), win::TRUE);
    // WM_DESTROY has arrived without any pumping, so it is sent during the call and not posted.
    EXPECT_EQ(doomed.Received().back().message, win::WM_DESTROY);
    EXPECT_EQ(win::IsWindow(handle), win::FALSE);
    EXPECT_EQ(win::DestroyWindow(handle), win::FALSE);

    std::vector<win::HWND> left;
    win::MSG m{};
    while (win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) {
        left.push_back(m.hwnd);
    }
    // Just the three messages for the surviving window remain.
    EXPECT_EQ(left, std::vector<win::HWND>(3, other.Handle()));
}

enum class StaleKind { Destroyed, NeverAWindow, Null, OwnerThreadEnded };

struct StaleCase {
    const char* name;
    StaleKind kind;
};

class StaleHandles : public QueueFixture, public ::testing::WithParamInterface<StaleCase> {};

// leftover keeps the object of a window that died with its thread.
win::HWND MakeStale(StaleKind kind, std::unique_ptr<TestWindow>& leftover) {
    switch (kind) {
    case StaleKind::Destroyed: {
        // The handle is copied into the return value before the window object goes out of scope,
        // so the caller gets the handle of a window that is already gone.
        TestWindow window;
        return window.Handle();
    }
    case StaleKind::NeverAWindow:
        return reinterpret_cast<win::HWND>(std::uintptr_t{0x1234});
    case StaleKind::Null:
        return nullptr;
    case StaleKind::OwnerThreadEnded:
        // The join makes sure the owner thread has ended before the handle is used; the object
        // outlives it in leftover, but its window does not.
        std::thread([&leftover] { leftover = std::make_unique<TestWindow>(); }).join();
        return leftover->Handle();
    }
    return nullptr;
}

// Every call on a dead handle fails cleanly and touches nothing.
TEST_P(StaleHandles, AreRejectedByEveryCall) {
    std::unique_ptr<TestWindow> leftover;
    const win::HWND stale = MakeStale(GetParam().kind, leftover);
    EXPECT_EQ(win::IsWindow(stale), win::FALSE);
    EXPECT_EQ(win::PostMessageA(stale, WM_USER, 0, 0), win::FALSE);
    EXPECT_EQ(SendMessage(stale, WM_USER, 0, 0), 0);
    EXPECT_EQ(win::DestroyWindow(stale), win::FALSE);
    const win::MSG forged{stale, WM_USER, 0, 0, 0};
    EXPECT_EQ(win::DispatchMessageA(&forged), 0);
    win::MSG m{};
    if (stale != nullptr) {
        EXPECT_EQ(win::PeekMessageA(&m, stale, 0, 0, win::PM_REMOVE), win::FALSE);
        EXPECT_EQ(win::GetMessageA(&m, stale, 0, 0), -1);
    }
    EXPECT_EQ(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE), win::FALSE) << "nothing was queued";
}

INSTANTIATE_TEST_SUITE_P(Win, StaleHandles,
                         ::testing::Values(StaleCase{"Destroyed", StaleKind::Destroyed},
                                           StaleCase{"NeverAWindow", StaleKind::NeverAWindow},
                                           StaleCase{"Null", StaleKind::Null},
                                           StaleCase{"OwnerThreadEnded", StaleKind::OwnerThreadEnded}),
                         CaseName());

TEST_F(Queue, SendMessageOnTheOwnerThreadCallsAtOnce) {
    TestWindow window;
    window.SetHandler([](win::UINT message, win::WPARAM wParam, win::LPARAM) {
        return message == WM_USER ? static_cast<win::LRESULT>(wParam * 2) : 0;
    });
    EXPECT_EQ(SendMessage(window.Handle(), WM_USER, 21, 0), 42);
    EXPECT_EQ(window.Numbers(), std::vector<win::UINT>{WM_USER});
    win::MSG m{};
    EXPECT_FALSE(win::PeekMessageA(&m, nullptr, 0, 0, win::PM_REMOVE)) << "a sent message is not queued";
}

TEST_F(Queue, SendMessageFromAWorkerRunsOnTheOwnerAndWaits) {
    TestWindow window;
    window.SetHandler(
        [](win::UINT, win::WPARAM wParam, win::LPARAM) { return static_cast<win::LRESULT>(wParam + 1); });
    std::atomic<win::LRESULT> answer{-1};
    std::thread sender([&] { answer = SendMessage(window.Handle(), WM_USER, 41, 0); });
    // The worker cannot have its answer before this thread has looked at its queue.
    EXPECT_TRUE(win::WaitMessageTimeout(PumpTimeoutMs));
    EXPECT_EQ(answer.load(), -1);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return answer.load() != -1; }, PumpTimeoutMs));
    sender.join();
    EXPECT_EQ(answer.load(), 42);
    ASSERT_EQ(window.Numbers().size(), 1u);
    EXPECT_EQ(window.Received().back().thread, std::this_thread::get_id());
}

// A thread waiting for its sent message still handles a message sent back to it.
TEST_F(Queue, SendMessagesBetweenTwoThreadsDoNotDeadlock) {
    TestWindow mine;
    mine.SetHandler(
        [](win::UINT, win::WPARAM wParam, win::LPARAM) { return static_cast<win::LRESULT>(wParam * 10); });
    const win::HWND back = mine.Handle();
    std::atomic<win::HWND> theirs{nullptr};
    std::thread worker([&theirs, back] {
        TestWindow window;
        window.SetHandler([back](win::UINT message, win::WPARAM wParam, win::LPARAM) -> win::LRESULT {
            if (message == win::WM_USER) {
                const win::LRESULT nested = SendMessage(back, win::WM_USER, wParam, 0);
                win::PostQuitMessage(0);
                return nested + 1;
            }
            return 0;
        });
        theirs = window.Handle();
        win::MSG m{};
        while (win::GetMessageA(&m, nullptr, 0, 0) == win::TRUE) {
            win::DispatchMessageA(&m);
        }
    });
    while (theirs.load() == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(SendMessage(theirs.load(), WM_USER, 4, 0), 41);
    worker.join();
}

TEST_F(Queue, WindowClassesAreRegisteredOnceWhateverTheCase) {
    win::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &win::DefWindowProcA;
    windowClass.lpszClassName = "QueueTestOnce";
    EXPECT_NE(win::RegisterClassA(&windowClass), 0);
    EXPECT_EQ(win::RegisterClassA(&windowClass), 0);
    windowClass.lpszClassName = "QUEUETESTONCE";
    EXPECT_EQ(win::RegisterClassA(&windowClass), 0);
    windowClass.lpszClassName = "";
    EXPECT_EQ(win::RegisterClassA(&windowClass), 0);
    EXPECT_EQ(win::RegisterClassA(nullptr), 0);

    const win::HWND window =
        win::CreateWindowExA(0, "queuetestonce", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClass("QueueTestOnce")) << "a window of it still lives";
    win::DestroyWindow(window);
    EXPECT_TRUE(UnregisterClass("QueueTestOnce"));
    EXPECT_EQ(win::CreateWindowExA(0, "QueueTestOnce", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(Queue, CreateSendsCreateWithTheParameter) {
    TestWindow window;
    ASSERT_NE(window.Handle(), nullptr);
    const auto received = window.Received();
    // Nothing has been pumped, so WM_CREATE was sent while the window was being created.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, win::WM_CREATE);
    // The creation parameter, here the address of the TestWindow, arrives directly as lParam;
    // Win32 itself would pass a pointer to a CREATESTRUCT.
    EXPECT_EQ(received[0].lParam, reinterpret_cast<win::LPARAM>(&window));
    EXPECT_EQ(win::DefWindowProcA(window.Handle(), WM_USER, 1, 2), 0);
}

} // namespace
} // namespace wintest
