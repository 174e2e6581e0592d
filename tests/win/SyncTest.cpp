// Events: reset modes, time-outs, waking across threads and dead handles.
#include "win/Sync.h"

#include "CaseNames.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace wintest {
namespace {

using testsupport::CaseName;
using testsupport::PrintTo;

// Two kinds of checks share this code: a table of step scripts, each played on one thread against
// a fresh event, and separate tests for timing, wake-ups across threads and handles that name no
// live event. A script's Wait steps append their results to a list, which is compared whole with
// the expected one at the end. This limit bounds the scripted waits, so a wait on a clear event
// costs about 20 ms instead of hanging the run.
constexpr win::DWORD ShortWaitMs = 20;

enum class Step { Set, Reset, Wait };

// A case needs as many entries in waits as it has Wait steps, because the two lists are compared
// for equality, length included.
struct EventCase {
    const char* name;
    bool manualReset;
    bool initialState;
    std::vector<Step> steps;
    std::vector<win::DWORD> waits; // result of each Wait step, in order
};

class EventStates : public ::testing::TestWithParam<EventCase> {};

// A manual event stays set for every waiter until reset; an automatic one lets one wait through.
TEST_P(EventStates, WaitResultsFollowTheResetMode) {
    const EventCase& c = GetParam();
    const win::UniqueHandle event(win::CreateEventA(nullptr, c.manualReset, c.initialState, nullptr));
    ASSERT_NE(event, nullptr);
    std::vector<win::DWORD> waits;
    for (const Step step : c.steps) {
        switch (step) {
        case Step::Set:
            ASSERT_EQ(win::SetEvent(event.get()), win::TRUE);
            break;
        case Step::Reset:
            ASSERT_EQ(win::ResetEvent(event.get()), win::TRUE);
            break;
        case Step::Wait:
            waits.push_back(win::WaitForSingleObject(event.get(), ShortWaitMs));
            break;
        }
    }
    EXPECT_EQ(waits, c.waits);
}

using enum Step;
constexpr win::DWORD Signalled = win::WAIT_OBJECT_0;
constexpr win::DWORD TimedOut = win::WAIT_TIMEOUT;

// Sets are not counted. In AutoSetTwice the second Set finds the event already set and adds
// nothing, so the first Wait uses up the one signal and the second times out.
INSTANTIATE_TEST_SUITE_P(
    Win, EventStates,
    ::testing::Values(EventCase{"ManualInitiallySet", true, true, {Wait, Wait}, {Signalled, Signalled}},
                      EventCase{
                          "ManualInitiallyClear", true, false, {Wait, Set, Wait}, {TimedOut, Signalled}},
                      EventCase{"ManualReset", true, true, {Reset, Wait}, {TimedOut}},
                      EventCase{"AutoInitiallySet", false, true, {Wait, Wait}, {Signalled, TimedOut}},
                      EventCase{"AutoSetTwice", false, false, {Set, Set, Wait, Wait}, {Signalled, TimedOut}},
                      EventCase{"AutoReset", false, true, {Reset, Wait, Set, Wait}, {TimedOut, Signalled}}),
    CaseName());

TEST(Events, TimeOutWaitsAtLeastTheTime) {
    const win::UniqueHandle event(win::CreateEventA(nullptr, win::TRUE, win::FALSE, nullptr));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(win::WaitForSingleObject(event.get(), 30), win::WAIT_TIMEOUT);
    // Only the lower bound is checked, so a loaded machine that wakes the thread late does not
    // fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(win::WaitForSingleObject(event.get(), 0), win::WAIT_TIMEOUT);
}

// Each set of an automatic event wakes exactly one of the threads waiting without a limit.
TEST(Events, AutoResetWakesOneWaiterPerSet) {
    const win::UniqueHandle event(win::CreateEventA(nullptr, win::FALSE, win::FALSE, nullptr));
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            EXPECT_EQ(win::WaitForSingleObject(event.get(), win::INFINITE), win::WAIT_OBJECT_0);
            ++woken;
        });
    }
    for (int set = 1; set <= 2; ++set) {
        win::SetEvent(event.get());
        for (int i = 0; i < 5000 && woken.load() < set; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(woken.load(), set) << "after set " << set;
    }
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
}

TEST(Events, ClosedAndForeignHandlesFail) {
    // Held as a raw handle because the test closes it by hand and then uses the stale value again.
    const win::HANDLE event = win::CreateEventA(nullptr, win::TRUE, win::TRUE, nullptr);
    ASSERT_EQ(win::CloseHandle(event), win::TRUE);
    const win::HANDLE foreign = reinterpret_cast<win::HANDLE>(std::uintptr_t{0x5678});
    for (const win::HANDLE dead : {event, foreign, static_cast<win::HANDLE>(nullptr)}) {
        EXPECT_EQ(win::WaitForSingleObject(dead, 0), win::WAIT_FAILED);
        EXPECT_EQ(win::SetEvent(dead), win::FALSE);
        EXPECT_EQ(win::ResetEvent(dead), win::FALSE);
        EXPECT_EQ(win::CloseHandle(dead), win::FALSE);
    }
}

TEST(Events, NamedOrSecuredEventsAreRefused) {
    EXPECT_EQ(win::CreateEventA(nullptr, win::TRUE, win::FALSE, "name"), nullptr);
    // Only the address matters here: a non-null security argument is enough for the refusal.
    int security = 0;
    EXPECT_EQ(win::CreateEventA(&security, win::TRUE, win::FALSE, nullptr), nullptr);
}

TEST(Events, UniqueHandleClosesTheEvent) {
    win::HANDLE raw = nullptr;
    {
        const win::UniqueHandle event(win::CreateEventA(nullptr, win::TRUE, win::TRUE, nullptr));
        raw = event.get();
        // Proves the handle worked while owned, so the failure after the scope can be put down to
        // the owner closing it.
        ASSERT_EQ(win::WaitForSingleObject(raw, 0), win::WAIT_OBJECT_0);
    }
    EXPECT_EQ(win::WaitForSingleObject(raw, 0), win::WAIT_FAILED);
}

} // namespace
} // namespace wintest
