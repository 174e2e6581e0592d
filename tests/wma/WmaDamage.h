// The bad-input tool: copies of a real WMA file damaged at several offsets, by truncation and by
// overwriting the size and count fields of its header objects and bytes of its data.
#pragma once

#include <string>
#include <vector>

namespace wmatest {

struct DamagedFile {
    std::string name; // says what was damaged where
    std::string bytes;
};

std::vector<DamagedFile> DamagedCopies(const std::string& original);

} // namespace wmatest
