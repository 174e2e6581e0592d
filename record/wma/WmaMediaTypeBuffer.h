// Storage for a media type fetched from the runtime: the size it asks for, aligned for the structure at
// its start (the format block follows in the same storage).
#pragma once

#include "win/WmTypes.h"

#include <cstdint>
#include <vector>

struct WmaMediaTypeBuffer {
    explicit WmaMediaTypeBuffer(win::DWORD size)
        : Words((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t)) {}
    win::WM_MEDIA_TYPE* Type() { return reinterpret_cast<win::WM_MEDIA_TYPE*>(Words.data()); }
    std::vector<std::uint64_t> Words;
};
