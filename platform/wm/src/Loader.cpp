// The runtime's factory functions as the engine sees them: each loads the runtime's module, and FFmpeg with
// it, at the first call, from beside the file that holds this code. A program that never opens a WMA file
// never pays for loading them.
#include "RuntimeExports.h"
#include "win/Module.h"

#include <dlfcn.h>
#include <mutex>

namespace win {
namespace {

const wm::RuntimeExports* Load() {
    static const int here = 0;
    LoadedModule module = LoadModule(BesideModuleOf(&here, wm::RuntimeFileName));
    const auto entry =
        module ? reinterpret_cast<wm::RuntimeExport>(dlsym(module.get(), wm::RuntimeExportName)) : nullptr;
    const wm::RuntimeExports* exports = entry != nullptr ? entry() : nullptr;
    if (exports != nullptr) {
        // Never unloaded: the runtime's threads and objects may outlive any one caller.
        static_cast<void>(module.release());
    }
    return exports;
}

// Until it is found, every call looks again: a module put there later still serves.
const wm::RuntimeExports* Runtime() {
    static std::mutex mutex;
    static const wm::RuntimeExports* runtime = nullptr;
    const std::lock_guard lock(mutex);
    if (runtime == nullptr) {
        runtime = Load();
    }
    return runtime;
}

// Calls the module's factory, or fails as a runtime that is not installed does.
template <typename Interface, typename Call> HRESULT Create(Interface** made, Call call) {
    if (made == nullptr) {
        return E_POINTER;
    }
    *made = nullptr;
    const wm::RuntimeExports* runtime = Runtime();
    return runtime != nullptr ? call(*runtime) : WMERR_RUNTIME_MISSING;
}

} // namespace

HRESULT WMCreateReader(IUnknown* reserved, DWORD rights, IWMReader** reader) {
    return Create(reader, [&](const wm::RuntimeExports& runtime) {
        return runtime.CreateReader(reserved, rights, reader);
    });
}

HRESULT WMCreateWriter(IUnknown* reserved, IWMWriter** writer) {
    return Create(writer,
                  [&](const wm::RuntimeExports& runtime) { return runtime.CreateWriter(reserved, writer); });
}

HRESULT WMCreateWriterFileSink(IWMWriterFileSink** sink) {
    return Create(sink,
                  [&](const wm::RuntimeExports& runtime) { return runtime.CreateWriterFileSink(sink); });
}

HRESULT WMCreateProfileManager(IWMProfileManager** manager) {
    return Create(manager,
                  [&](const wm::RuntimeExports& runtime) { return runtime.CreateProfileManager(manager); });
}

HRESULT WMCreateEditor(IWMMetadataEditor** editor) {
    return Create(editor, [&](const wm::RuntimeExports& runtime) { return runtime.CreateEditor(editor); });
}

} // namespace win
