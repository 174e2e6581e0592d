// Damaged copies of a file: every header object's size field overwritten with large and zero values, the
// object count, bytes inside the data, and truncations inside and after the header.
#include "WmaDamage.h"

#include <cstdint>
#include <cstring>

namespace wmatest {
namespace {

// An object of the file starts with a 16-byte id and an 8-byte size, which is why sizes are read
// and overwritten at +16.
constexpr std::size_t ObjectHeaderBytes = 24;
// The header object has its own 24 bytes, a 4-byte object count at 24 and two bytes more, so its
// first inner object starts at 30.
constexpr std::size_t HeaderPrefixBytes = 30;

// Reads in the machine's own byte order, so it needs a little-endian one; at + 8 must not pass the
// end of bytes.
std::uint64_t Le64(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

// Keeps the length of the file: the new bytes are cut where the original ends, so 64 bytes written
// 10 before the end change just those 10. The offset must not lie past the end, or the unsigned
// subtraction wraps. It also goes into the name, which tells copies with the same kind of damage
// apart.
DamagedFile Overwrite(const std::string& original, std::size_t at, const std::string& with,
                      const std::string& what) {
    DamagedFile damaged{what + "_at_" + std::to_string(at), original};
    damaged.bytes.replace(at, std::min(with.size(), original.size() - at),
                          with.substr(0, original.size() - at));
    return damaged;
}

} // namespace

std::vector<DamagedFile> DamagedCopies(const std::string& original) {
    std::vector<DamagedFile> copies;
    const std::uint64_t headerSize = Le64(original, 16);
    const std::string high(8, '\xFF');
    const std::string zero(8, '\0');
    // 16 in little-endian order, less than the 24 bytes of an object header. The explicit length
    // keeps the zero bytes, at the first of which a plain literal would end.
    const std::string small("\x10\0\0\0\0\0\0\0", 8);
    copies.push_back(Overwrite(original, 16, high, "header_size_high"));
    copies.push_back(Overwrite(original, 16, small, "header_size_small"));
    copies.push_back(Overwrite(original, 24, high.substr(0, 4), "object_count_high"));
    copies.push_back(Overwrite(original, 0, zero, "header_id"));
    // Each object of the header: its size field, and the first bytes of its body.
    for (std::size_t at = HeaderPrefixBytes; at + ObjectHeaderBytes <= headerSize;) {
        const std::uint64_t size = Le64(original, at + 16);
        copies.push_back(Overwrite(original, at + 16, high, "object_size_high"));
        copies.push_back(Overwrite(original, at + 16, zero, "object_size_zero"));
        copies.push_back(Overwrite(original, at + ObjectHeaderBytes, high + high, "object_body"));
        // A size below 24 cannot lead to a next object, and a size of zero would keep the loop on
        // the same spot for good.
        if (size < ObjectHeaderBytes) {
            break;
        }
        at += size;
    }
    // These offsets lie behind the header: +16 hits the size field of the data object that follows
    // it, the others its contents.
    for (const std::size_t at :
         {std::size_t(headerSize) + 16, std::size_t(headerSize) + 100, original.size() / 2}) {
        copies.push_back(Overwrite(original, at, std::string(64, '\xA5'), "data"));
    }
    // Cuts before the size field (16), one byte short of the first inner object (29), inside that
    // object's header (40), around the header's end and within the data.
    for (const std::size_t length :
         {std::size_t(0), std::size_t(16), HeaderPrefixBytes - 1, HeaderPrefixBytes + 10,
          std::size_t(headerSize / 2), std::size_t(headerSize) - 1, std::size_t(headerSize),
          std::size_t(headerSize) + 40, original.size() / 2, original.size() - 7}) {
        copies.push_back({"truncated_to_" + std::to_string(length), original.substr(0, length)});
    }
    return copies;
}

} // namespace wmatest
