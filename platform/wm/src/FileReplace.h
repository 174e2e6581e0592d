// Replaces a file by a new one written beside it, so that a failure at any point leaves the old file whole.
#pragma once

#include "win/WmTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace win::wm {

// Writes head, then length bytes of source from offset, into a file created exclusively in path's folder
// (with path's permissions), and renames it over path.
HRESULT ReplaceFile(const std::string& path, std::span<const std::uint8_t> head, int source,
                    std::uint64_t offset, std::uint64_t length);

} // namespace win::wm
