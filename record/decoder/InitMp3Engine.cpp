// Starting the decoder component.
#include "decoder/InitMp3Engine.h"

#include "decoder/DecoderState.h"
#include "decoder/DecoderWindow.h"
#include "decoder/OutputDescriptor.h"
#include "win/Module.h"

#include <dlfcn.h>

namespace {

// Checked before anything in the descriptor is called, so a component with a null among these five
// is refused without its Init having run.
bool ComponentComplete(const TDecoderDescriptor& decoder) {
    return decoder.Init != nullptr && decoder.Play != nullptr && decoder.Stop != nullptr &&
           decoder.GetLength != nullptr && decoder.SetPosition != nullptr;
}

// Never by search: only the file beside the engine is loaded.
TDecoderDescriptor* LoadComponent() {
    win::LoadedModule library = win::LoadModule(DecoderComponentPath());
    if (!library) {
        return nullptr;
    }
    const auto entry = reinterpret_cast<DecoderExport>(dlsym(library.get(), DecoderExportName));
    TDecoderDescriptor* decoder = entry != nullptr ? entry() : nullptr;
    // A refusal returns while library still owns the module; only a descriptor that passed both
    // checks reaches the release.
    if (decoder == nullptr || !ComponentComplete(*decoder)) {
        return nullptr;
    }
    // Never unloaded: its thread and its descriptor serve until the process ends.
    library.release();
    return decoder;
}

// Fills the host's half of the component's record. DecoderWindow is copied as it stands, so the
// window must be created first.
void FillDescriptor(TDecoderDescriptor& decoder, win::HINSTANCE instance) {
    decoder.Output = &OutputDescriptor;
    decoder.SetInfo = DecoderSetInfo;
    decoder.HostNoOp1 = DecoderNoOp;
    decoder.HostNoOp2 = DecoderNoOp;
    decoder.HostNoOp3 = DecoderNoOp;
    decoder.HostZero1 = DecoderReturnZero;
    decoder.HostNoOp4 = DecoderNoOp;
    decoder.HostNoOp5 = DecoderNoOp;
    decoder.HostZero2 = DecoderReturnZero;
    decoder.HostNoOp6 = DecoderNoOp;
    decoder.HostNoOp7 = DecoderNoOp;
    decoder.HostZero3 = DecoderReturnZero;
    decoder.HostZero4 = DecoderReturnZero;
    decoder.Instance = instance;
    decoder.MainWindow = DecoderWindow;
}

} // namespace

// The address of OutputDescriptor, an object inside the engine, picks the module, so the working
// directory plays no part.
std::string DecoderComponentPath() {
    return win::BesideModuleOf(&OutputDescriptor, DecoderFileName).string();
}

win::BOOL InitMp3Engine() {
    if (Mp3EngineStarted) {
        return win::TRUE;
    }
    const win::HINSTANCE instance = win::ModuleOf(&OutputDescriptor).Instance;
    if (DecoderWindow == nullptr) {
        DecoderWindow = CreateDecoderWindow(instance);
        if (DecoderWindow == nullptr) {
            return win::FALSE;
        }
    }
    if (Decoder == nullptr) {
        TDecoderDescriptor* decoder = LoadComponent();
        if (decoder == nullptr) {
            return win::FALSE;
        }
        FillDescriptor(*decoder, instance);
        // The callbacks are in place before Init, and Decoder is set only after it: a non-null
        // Decoder means that Init has been called.
        decoder->Init();
        Decoder = decoder;
    }
    // If only this step fails, the next call finds the window and Decoder set and tries the event
    // alone, so Init does not run twice.
    if (!DecoderEvent) {
        DecoderEvent.reset(win::CreateEventA(nullptr, win::FALSE, win::FALSE, nullptr));
        if (!DecoderEvent) {
            return win::FALSE;
        }
    }
    Mp3EngineStarted = true;
    return win::TRUE;
}
