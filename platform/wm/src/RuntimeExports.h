// What the runtime's module hands the engine: its factory functions, behind one export that the engine
// looks up when it first needs the runtime.
#pragma once

#include "win/WmEditor.h"
#include "win/WmReader.h"
#include "win/WmWriter.h"

namespace win::wm {

struct RuntimeExports {
    HRESULT (*CreateReader)(IUnknown* reserved, DWORD rights, IWMReader** reader);
    HRESULT (*CreateWriter)(IUnknown* reserved, IWMWriter** writer);
    HRESULT (*CreateWriterFileSink)(IWMWriterFileSink** sink);
    HRESULT (*CreateProfileManager)(IWMProfileManager** manager);
    HRESULT (*CreateEditor)(IWMMetadataEditor** editor);
};

inline constexpr const char* RuntimeFileName = "libwmruntime.so";
inline constexpr const char* RuntimeExportName = "wmruntime";
using RuntimeExport = const RuntimeExports* (*)();

} // namespace win::wm
