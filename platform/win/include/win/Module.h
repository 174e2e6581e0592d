// Which loaded file holds a piece of code: a component is loaded from beside the module that asks for it,
// never by search.
#pragma once

#include "win/Types.h"

#include <filesystem>
#include <string_view>

namespace win {

struct ModuleFile {
    std::filesystem::path File; // absolute; empty when no loaded file holds the address
    HINSTANCE Instance = nullptr;
};

// The shared library, or the program when the code is linked into it, that holds address.
ModuleFile ModuleOf(const void* address);

// The file called name in the folder of the module that holds address; empty when there is no such module.
std::filesystem::path BesideModuleOf(const void* address, std::string_view name);

} // namespace win
