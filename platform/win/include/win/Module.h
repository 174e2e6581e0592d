// Which loaded file holds a piece of code: a component is loaded from beside the module that asks for it,
// never by search.
#pragma once

#include "win/Types.h"

#include <filesystem>
#include <memory>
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

struct LoadedModuleCloser {
    void operator()(void* module) const;
};
using LoadedModule = std::unique_ptr<void, LoadedModuleCloser>;

// Loads the shared library at path (absolute, never searched for) with its own symbols kept to itself;
// null when it cannot. release() keeps it loaded for the life of the process.
LoadedModule LoadModule(const std::filesystem::path& path);

} // namespace win
