// Basic integer and handle types of the Windows-style layer, with the widths the engine's records rely on.
#pragma once

#include <cstdint>

namespace win {

using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque objects owned by the layer; the pointers are the handles.
struct WindowObject;
using HWND = WindowObject*;
struct SyncObject;
using HANDLE = SyncObject*;

// Module, icon, cursor, brush and menu handles are accepted and ignored: nothing here draws.
using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;

} // namespace win
