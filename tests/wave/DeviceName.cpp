// Copying a device name into a fixed-size field of a capabilities record.
#include "DeviceName.h"

#include <cstring>

namespace wavetests {

namespace {
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}
} // namespace

void CopyDeviceName(std::string_view name, char* field, std::size_t size) {
    if (size == 0) {
        return;
    }
    std::size_t length = name.size();
    if (length > size - 1) {
        length = size - 1;
        // Back up to the first byte of the sequence that would be cut.
        while (length > 0 && IsContinuationByte(name[length])) {
            --length;
        }
    }
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

} // namespace wavetests
