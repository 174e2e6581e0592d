// A copy of a built file put in place for as long as the object lives: a component that a test program
// finds beside itself only for a while.
#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

namespace testsupport {

class InstalledFile {
public:
    InstalledFile(const std::filesystem::path& source, std::filesystem::path target)
        : Target(std::move(target)) {
        std::filesystem::copy_file(source, Target, std::filesystem::copy_options::overwrite_existing);
    }
    ~InstalledFile() {
        std::error_code error;
        std::filesystem::remove(Target, error);
    }
    InstalledFile(const InstalledFile&) = delete;
    InstalledFile& operator=(const InstalledFile&) = delete;

private:
    const std::filesystem::path Target;
};

} // namespace testsupport
