// Message pumps for tests that stand in for the host's loop.
#include "MessageBoxRecorder.h"
#include "win/Window.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace testsupport {

namespace {

// The longest wait between two looks at done(), which may turn true without a message.
constexpr long long PollSliceMs = 5;

} // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        win::DrainMessages();
        if (done()) {
            return true;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        const long long leftMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        win::WaitMessageTimeout(static_cast<win::DWORD>(std::clamp(leftMs, 1LL, PollSliceMs)));
    }
}

void PumpUntil(const std::function<bool()>& done) {
    while (!PumpUntil(done, std::numeric_limits<int>::max())) {
    }
}

void PumpFor(int durationMs) {
    PumpUntil([] { return false; }, durationMs);
}

} // namespace testsupport
