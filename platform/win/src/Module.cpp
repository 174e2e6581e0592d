/*
 * Asks the dynamic loader which file holds a code address, builds paths beside that file, and
 * loads or closes libraries.
 */
#include "win/Module.h"

#include <dlfcn.h>
#include <system_error>

namespace win {

ModuleFile ModuleOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return {};
    }
    std::filesystem::path file = info.dli_fname != nullptr ? info.dli_fname : "";
    // A program's own file may come back as it was started, relative or bare.
    if (!file.is_absolute()) {
        // With an error code, a failed read leaves the path empty instead of throwing.
        std::error_code error;
        file = std::filesystem::read_symlink("/proc/self/exe", error);
    }
    return {file, info.dli_fbase};
}

std::filesystem::path BesideModuleOf(const void* address, std::string_view name) {
    const ModuleFile module = ModuleOf(address);
    return module.File.empty() ? std::filesystem::path() : module.File.parent_path() / name;
}

void LoadedModuleCloser::operator()(void* module) const {
    dlclose(module);
}

LoadedModule LoadModule(const std::filesystem::path& path) {
    // dlopen would search for a bare name, so relative paths give null; RTLD_NOW makes unresolved
    // functions fail here, not when called.
    return LoadedModule(path.is_absolute() ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr);
}

} // namespace win
