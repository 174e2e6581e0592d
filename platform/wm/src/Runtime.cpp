// The runtime's factory functions.
#include "FfmpegHandles.h"
#include "FileSink.h"
#include "MetadataEditor.h"
#include "ProfileManager.h"
#include "Reader.h"
#include "Writer.h"
#include "win/WmEditor.h"
#include "win/WmReader.h"
#include "win/WmWriter.h"

#include <mutex>

namespace win {
namespace {

// FFmpeg's messages would go to the program's stderr; the runtime reports through its results instead.
void QuietFfmpeg() {
    static std::once_flag once;
    // The log level is one setting for the whole process, so setting it once is enough. A thread
    // that arrives during the first call waits for it to finish, so neither factory goes on to
    // build its object before the level is set.
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

// Both arguments are checked before anything is built, so a refused call creates no object and
// leaves *reader as it was.
HRESULT WMCreateReader(IUnknown* reserved, DWORD rights, IWMReader** reader) {
    if (reserved != nullptr || rights != 0) {
        return E_INVALIDARG;
    }
    QuietFfmpeg();
    return wm::HandOut<IWMReader>(new wm::Reader(), reader);
}

HRESULT WMCreateWriter(IUnknown* reserved, IWMWriter** writer) {
    if (reserved != nullptr) {
        return E_INVALIDARG;
    }
    QuietFfmpeg();
    return wm::HandOut<IWMWriter>(new wm::Writer(), writer);
}

// This factory and the two below leave FFmpeg's log level alone; here only creating a reader or a
// writer sets it.
HRESULT WMCreateWriterFileSink(IWMWriterFileSink** sink) {
    return wm::HandOut<IWMWriterFileSink>(new wm::FileSink(), sink);
}

HRESULT WMCreateProfileManager(IWMProfileManager** manager) {
    return wm::HandOut<IWMProfileManager>(new wm::ProfileManager(), manager);
}

HRESULT WMCreateEditor(IWMMetadataEditor** editor) {
    return wm::HandOut<IWMMetadataEditor>(new wm::MetadataEditor(), editor);
}

} // namespace win
