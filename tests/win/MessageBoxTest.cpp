// Message boxes: the handler on its own thread, boxes carried there from workers, the default handler, and
// the recorder's held boxes.
#include "win/MessageBox.h"

#include "CaseNames.h"
#include "MessageBoxRecorder.h"
#include "QueueFixture.h"
#include "TestWindow.h"
#include "win/Window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace wintest {
namespace {

using testsupport::CaseName;
using testsupport::MessageBoxRecorder;
using testsupport::PrintTo;
using testsupport::PumpUntil;
using win::WM_USER;

constexpr int PumpTimeoutMs = 5000;

struct AnswerCase {
    const char* name;
    int answer;
    win::UINT type;
    const char* text; // may be null
    bool fromWorker;
};

class Answers : public QueueFixture, public ::testing::WithParamInterface<AnswerCase> {};

// The handler's answer comes back to the caller, on the handler's thread directly, from a worker after the
// handler's thread has shown the box.
TEST_P(Answers, ReachTheCallerAndTheBoxIsRecorded) {
    const AnswerCase& c = GetParam();
    MessageBoxRecorder recorder(c.answer);
    std::optional<int> answer;
    if (c.fromWorker) {
        std::atomic<bool> returned{false};
        std::thread worker([&] {
            answer = win::MessageBoxA(nullptr, c.text, "Record", c.type);
            returned = true;
        });
        // The box is carried here and waits until this thread looks at its queue.
        EXPECT_TRUE(win::WaitMessageTimeout(PumpTimeoutMs));
        EXPECT_FALSE(returned.load());
        EXPECT_TRUE(recorder.Boxes().empty());
        EXPECT_TRUE(PumpUntil([&] { return returned.load(); }, PumpTimeoutMs));
        worker.join();
    } else {
        answer = win::MessageBoxA(nullptr, c.text, "Record", c.type);
    }
    EXPECT_EQ(answer, c.answer);
    const auto boxes = recorder.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text != nullptr ? c.text : "");
    EXPECT_EQ(boxes[0].caption, "Record");
    EXPECT_EQ(boxes[0].type, c.type);
    EXPECT_EQ(boxes[0].depth, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Win, Answers,
    ::testing::Values(AnswerCase{"OkDirect", win::IDOK, win::MB_OK | win::MB_ICONERROR, "Disk full", false},
                      AnswerCase{"YesDirect", win::IDYES, win::MB_YESNO | win::MB_ICONQUESTION, "Stop?",
                                 false},
                      AnswerCase{"NullTextDirect", win::IDOK, win::MB_OK, nullptr, false},
                      AnswerCase{"NoFromWorker", win::IDNO, win::MB_YESNOCANCEL, "Save?", true},
                      AnswerCase{"CancelFromWorker", win::IDCANCEL, win::MB_OKCANCEL, "Go on?", true}),
    CaseName());

enum class DefaultKind { NoHandler, NoHandlerFromWorker, RecorderDestroyed, HandlerThreadEnded };

struct DefaultCase {
    const char* name;
    DefaultKind kind;
};

class DefaultBox : public QueueFixture, public ::testing::WithParamInterface<DefaultCase> {};

int NeverCalled(void*, win::HWND, const char*, const char*, win::UINT) {
    ADD_FAILURE() << "a handler of an ended thread was called";
    return win::IDCANCEL;
}

// Without a usable handler the text and caption go to stderr and the answer is OK.
TEST_P(DefaultBox, WritesToStderrAndAnswersOk) {
    const DefaultKind kind = GetParam().kind;
    if (kind == DefaultKind::RecorderDestroyed) {
        MessageBoxRecorder recorder(win::IDCANCEL);
    }
    if (kind == DefaultKind::HandlerThreadEnded) {
        std::thread([] { win::SetMessageBoxHandler(&NeverCalled, nullptr); }).join();
    }
    ::testing::internal::CaptureStderr();
    int answer = 0;
    if (kind == DefaultKind::NoHandlerFromWorker) {
        std::thread([&answer] {
            answer = win::MessageBoxA(nullptr, "File not found", "Record", win::MB_OK);
        }).join();
    } else {
        answer = win::MessageBoxA(nullptr, "File not found", "Record", win::MB_OK);
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, win::IDOK);
    EXPECT_NE(printed.find("Record"), std::string::npos) << printed;
    EXPECT_NE(printed.find("File not found"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Win, DefaultBox,
    ::testing::Values(DefaultCase{"NoHandler", DefaultKind::NoHandler},
                      DefaultCase{"NoHandlerFromWorker", DefaultKind::NoHandlerFromWorker},
                      DefaultCase{"RecorderDestroyed", DefaultKind::RecorderDestroyed},
                      DefaultCase{"HandlerThreadEnded", DefaultKind::HandlerThreadEnded}),
    CaseName());

enum class ReleaseBy { None, Worker, Handler };

struct HoldCase {
    const char* name;
    bool hold;
    ReleaseBy release;
    bool innerBox;           // a queued message opens a second box
    std::vector<int> depths; // of the boxes in the order they opened
};

class HeldBoxes : public QueueFixture, public ::testing::WithParamInterface<HoldCase> {};

// A held box keeps dispatching the thread's messages, so a box opened by one of them nests inside it; a box
// that is not held returns at once and nothing nests.
TEST_P(HeldBoxes, DispatchWhileOpenAndNestAsHeld) {
    const HoldCase& c = GetParam();
    MessageBoxRecorder recorder;
    recorder.SetHoldOpen(c.hold);
    TestWindow window;
    window.SetHandler([&](win::UINT message, win::WPARAM, win::LPARAM) -> win::LRESULT {
        if (message == WM_USER) {
            win::MessageBoxA(nullptr, "inner", "Record", win::MB_OK);
        } else if (message == WM_USER + 1) {
            recorder.Release();
        }
        return 0;
    });
    if (c.innerBox) {
        win::PostMessageA(window.Handle(), WM_USER, 0, 0);
    }
    if (c.release == ReleaseBy::Handler) {
        win::PostMessageA(window.Handle(), WM_USER + 1, 0, 0);
    }
    std::thread releaser;
    if (c.release == ReleaseBy::Worker) {
        releaser = std::thread([&recorder, &c] {
            const int depth = static_cast<int>(c.depths.size());
            for (int i = 0; i < PumpTimeoutMs && recorder.MaxDepth() < depth; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            recorder.Release();
        });
    }
    EXPECT_EQ(win::MessageBoxA(nullptr, "outer", "Record", win::MB_OK), win::IDOK);
    if (releaser.joinable()) {
        releaser.join();
    }
    PumpUntil([&] { return recorder.Boxes().size() >= c.depths.size(); }, PumpTimeoutMs);

    std::vector<int> depths;
    for (const auto& box : recorder.Boxes()) {
        depths.push_back(box.depth);
    }
    EXPECT_EQ(depths, c.depths);
    EXPECT_EQ(recorder.MaxDepth(), *std::max_element(c.depths.begin(), c.depths.end()));
    EXPECT_EQ(recorder.Texts().front(), "outer");
}

INSTANTIATE_TEST_SUITE_P(
    Win, HeldBoxes,
    ::testing::Values(HoldCase{"HeldNestsReleasedByWorker", true, ReleaseBy::Worker, true, {1, 2}},
                      HoldCase{"HeldReleasedByHandler", true, ReleaseBy::Handler, false, {1}},
                      HoldCase{"NotHeldDoesNotNest", false, ReleaseBy::None, true, {1, 1}}),
    CaseName());

class Boxes : public QueueFixture {};

// A worker's box is carried into the GUI thread's open box and shown there, nested; the worker waits for
// its answer and then lets the outer box go.
TEST_F(Boxes, WorkerBoxIsShownInsideAnOpenBox) {
    MessageBoxRecorder recorder(win::IDYES);
    recorder.SetHoldOpen(true);
    std::atomic<int> workerAnswer{0};
    std::thread worker([&] {
        for (int i = 0; i < PumpTimeoutMs && recorder.MaxDepth() < 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Held as well: the worker's own box closes with the outer one.
        std::thread release([&recorder] {
            for (int i = 0; i < PumpTimeoutMs && recorder.MaxDepth() < 2; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            recorder.Release();
        });
        workerAnswer = win::MessageBoxA(nullptr, "from worker", "Record", win::MB_YESNO);
        release.join();
    });
    EXPECT_EQ(win::MessageBoxA(nullptr, "outer", "Record", win::MB_OK), win::IDYES);
    worker.join();
    EXPECT_EQ(workerAnswer.load(), win::IDYES);
    const auto boxes = recorder.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "from worker");
    EXPECT_EQ(boxes[1].depth, 2);
}

TEST_F(Boxes, ClearForgetsBoxesAndDepth) {
    MessageBoxRecorder recorder;
    win::MessageBoxA(nullptr, "one", "Record", win::MB_OK);
    recorder.Clear();
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(recorder.MaxDepth(), 0);
    win::MessageBoxA(nullptr, "two", "Record", win::MB_OK);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"two"});
}

} // namespace
} // namespace wintest
