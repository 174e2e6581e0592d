// An MP3 file from outside through the decoder component, driven through its descriptor as the player
// drives it: decoded to the end from a few start positions, the first time with a seek on the way.
#include "FuzzInput.h"
#include "mp3dec/DecoderDescriptor.h"
#include "win/Window.h"

#include <atomic>
#include <cstdint>

extern "C" TDecoderDescriptor* mp3dec();

namespace {

// What the player offers at each CanWrite.
constexpr int WritableBytes = 32768;

// While set, CanWrite offers nothing: the decode waits for its start position, whose Flush lets it go.
std::atomic<bool> Held{false};
// A seek that the first block of PCM asks for; negative for none.
std::atomic<int> SeekAtFirstBlockMs{-1};
std::atomic<unsigned> PcmSum{0};

TDecoderDescriptor& Component();

int OnOpen(int, int, int) {
    return 0;
}

int OnWrite(const char* data, int byteCount) {
    // Every byte is read, so that a block reaching past the component's PCM shows.
    unsigned sum = 0;
    for (int i = 0; i < byteCount; ++i) {
        sum += static_cast<unsigned char>(data[i]);
    }
    PcmSum += sum;
    if (const int seekMs = SeekAtFirstBlockMs.exchange(-1); seekMs >= 0) {
        Component().SetPosition(seekMs);
    }
    return 0;
}

int OnCanWrite() {
    return Held ? 0 : WritableBytes;
}

void OnFlush(int) {
    Held = false;
}

void OnSetInfo(int, int, int) {}

win::HWND CreateHostWindow() {
    win::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = win::DefWindowProcA;
    windowClass.lpszClassName = "mp3decfuzzhost";
    win::RegisterClassA(&windowClass);
    return win::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
}

// The component, set up once for the process with this host's callbacks and window.
TDecoderDescriptor& Component() {
    static TDecoderDescriptor& decoder = []() -> TDecoderDescriptor& {
        static TOutputDescriptor output{};
        output.Open = OnOpen;
        output.Write = OnWrite;
        output.CanWrite = OnCanWrite;
        output.Flush = OnFlush;
        TDecoderDescriptor& component = *mp3dec();
        component.Output = &output;
        component.SetInfo = OnSetInfo;
        component.MainWindow = CreateHostWindow();
        component.Init();
        return component;
    }();
    return decoder;
}

void WaitForEnd() {
    win::MSG message{};
    while (win::GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WM_DECODER_EOF) {
        win::DispatchMessageA(&message);
    }
}

// Where a decode starts and where its first block seeks to, as shares of the file's length in thousandths.
struct TPass {
    int StartShare;
    int SeekShare; // negative for no seek
};

constexpr TPass Passes[] = {{0, 500}, {999, -1}, {1000, -1}};

int ShareOf(int lengthMs, int share) {
    return static_cast<int>(std::int64_t{lengthMs} * share / 1000);
}

// Decodes the file to its end; false when it does not open.
bool Decode(const char* path, TPass pass) {
    TDecoderDescriptor& decoder = Component();
    Held = true;
    SeekAtFirstBlockMs = -1;
    if (decoder.Play(path) != 0) {
        return false;
    }
    const int lengthMs = decoder.GetLength();
    if (pass.SeekShare >= 0) {
        SeekAtFirstBlockMs = ShareOf(lengthMs, pass.SeekShare);
    }
    decoder.SetPosition(ShareOf(lengthMs, pass.StartShare));
    WaitForEnd();
    decoder.Stop();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile file(data, size, ".mp3");
    for (const TPass& pass : Passes) {
        if (!Decode(file.Path(), pass)) {
            break;
        }
    }
    return 0;
}
