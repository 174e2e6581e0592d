// The runtime module's one export.
#include "RuntimeExports.h"

// Returns a static table of factory pointers, filled by position, so its order must match
// RuntimeExports; the caller gets it without ownership.
extern "C" __attribute__((visibility("default"))) const win::wm::RuntimeExports* wmruntime() {
    static constexpr win::wm::RuntimeExports Exports{win::WMCreateReader, win::WMCreateWriter,
                                                     win::WMCreateWriterFileSink, win::WMCreateProfileManager,
                                                     win::WMCreateEditor};
    return &Exports;
}
