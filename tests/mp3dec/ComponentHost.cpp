// The test host's callbacks and window.
#include "ComponentHost.h"

#include "MessageBoxRecorder.h"
#include "win/Window.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace mp3dectest {

// Records what the decoder component does through its output callbacks. The callbacks are plain
// functions without a context argument, so they reach the one living host through Current, which
// is set before Init and cleared after Stop. Recorded lists are guarded by Mutex and handed out as
// copies, while counters and the test's answers are atomics, because the decoding thread and the
// test thread use them at the same time.
ComponentHost* ComponentHost::Current = nullptr;

// Declared first in each callback, so it is destroyed last, after the lock is released. Inside
// thus stays above zero until the callback is practically over, and a call that begins once
// Stopped is set counts as late.
class ComponentHost::CallbackScope {
public:
    CallbackScope() {
        ++Current->Inside;
        if (Current->Stopped) {
            ++Current->LateCalls;
        }
    }
    ~CallbackScope() { --Current->Inside; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

ComponentHost::ComponentHost() : Descriptor(mp3dec()) {
    // A window class can be registered once per process under a name, while each test builds its
    // own host; the static keeps the first result for all of them.
    static const bool registered = [] {
        win::WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = OnMessage;
        windowClass.lpszClassName = "mp3dectesthost";
        return win::RegisterClassA(&windowClass) != 0;
    }();
    if (registered) {
        Window =
            win::CreateWindowExA(0, "mp3dectesthost", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    Current = this;
    Output.Open = OnOpen;
    Output.Write = OnWrite;
    Output.CanWrite = OnCanWrite;
    Output.Flush = OnFlush;
    Descriptor->Output = &Output;
    Descriptor->SetInfo = OnSetInfo;
    Descriptor->MainWindow = Window;
    Descriptor->Init();
}

ComponentHost::~ComponentHost() {
    // The component must be silent before its pointers are cleared, since its thread calls through
    // them.
    Stop();
    Descriptor->Output = nullptr;
    Descriptor->SetInfo = nullptr;
    Descriptor->MainWindow = nullptr;
    win::DestroyWindow(Window);
    Current = nullptr;
}

void ComponentHost::Stop() {
    Descriptor->Stop();
    // Set only after the component's Stop returned: callbacks that run while it is still stopping
    // are allowed.
    Stopped = true;
}

std::vector<TOpenCall> ComponentHost::Opens() const {
    const std::lock_guard lock(Mutex);
    return OpenCalls;
}

std::vector<TInfoCall> ComponentHost::Infos() const {
    const std::lock_guard lock(Mutex);
    return InfoCalls;
}

std::vector<int> ComponentHost::Flushes() const {
    const std::lock_guard lock(Mutex);
    return FlushCalls;
}

std::vector<std::int16_t> ComponentHost::Pcm() const {
    const std::lock_guard lock(Mutex);
    return Samples;
}

bool ComponentHost::WaitFor(const std::function<bool()>& done, int timeoutMs) const {
    return testsupport::PumpUntil(done, timeoutMs);
}

int ComponentHost::OnOpen(int sampleRate, int channels, int bitsPerSample) {
    const CallbackScope scope;
    const std::lock_guard lock(Current->Mutex);
    Current->OpenCalls.push_back({sampleRate, channels, bitsPerSample});
    Current->OpenChannels = channels;
    return 0;
}

int ComponentHost::OnWrite(const char* data, int byteCount) {
    const CallbackScope scope;
    // The delay comes before the lock, so the test thread can read the lists meanwhile, but inside
    // the scope, so Stop can meet a callback in progress.
    if (Current->WriteDelayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(Current->WriteDelayMs));
    }
    ++Current->Writes;
    if (byteCount > Current->LargestWriteBytes) {
        Current->LargestWriteBytes = byteCount;
    }
    const std::lock_guard lock(Current->Mutex);
    // A stereo frame is 4 bytes, so a write of 4098 leaves 2 over and fails the check. A write
    // before Open fails too, and testing for zero first avoids a division by zero.
    if (Current->OpenChannels == 0 || byteCount % (Current->OpenChannels * 2) != 0) {
        Current->WholeFrames = false;
    }
    const std::size_t first = Current->Samples.size();
    Current->Samples.resize(first + static_cast<std::size_t>(byteCount) / 2);
    std::memcpy(Current->Samples.data() + first, data, static_cast<std::size_t>(byteCount) / 2 * 2);
    return 0;
}

int ComponentHost::OnCanWrite() {
    const CallbackScope scope;
    ++Current->CanWrites;
    return Current->Writable;
}

void ComponentHost::OnFlush(int timeMs) {
    const CallbackScope scope;
    const std::lock_guard lock(Current->Mutex);
    Current->FlushCalls.push_back(timeMs);
}

void ComponentHost::OnSetInfo(int bitRateKbps, int, int channels) {
    const CallbackScope scope;
    const std::lock_guard lock(Current->Mutex);
    Current->InfoCalls.push_back({bitRateKbps, channels});
}

win::LRESULT ComponentHost::OnMessage(win::HWND window, win::UINT message, win::WPARAM wParam,
                                      win::LPARAM lParam) {
    if (message == WM_DECODER_EOF && Current != nullptr) {
        ++Current->Eofs;
    }
    return win::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace mp3dectest
