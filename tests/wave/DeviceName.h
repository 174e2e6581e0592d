// Copying a device name into a fixed-size field of a capabilities record.
#pragma once

#include <cstddef>
#include <string_view>

namespace wavetests {

// Copies at most size - 1 bytes and a NUL, never cutting a UTF-8 sequence in two.
void CopyDeviceName(std::string_view name, char* field, std::size_t size);

} // namespace wavetests
