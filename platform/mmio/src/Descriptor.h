// Ownership of a POSIX file descriptor through unique_ptr.
#pragma once

#include <cstddef>
#include <memory>
#include <unistd.h>

namespace win {

// A descriptor shaped as a nullable pointer (-1 is null), so that unique_ptr can hold it.
struct Descriptor {
    int value = -1;

    Descriptor() = default;
    Descriptor(std::nullptr_t) {}
    explicit Descriptor(int fd) : value(fd) {}
    explicit operator bool() const { return value >= 0; }
    friend bool operator==(Descriptor, Descriptor) = default;
};

struct DescriptorCloser {
    using pointer = Descriptor;
    void operator()(Descriptor fd) const { ::close(fd.value); }
};

using UniqueDescriptor = std::unique_ptr<Descriptor, DescriptorCloser>;

} // namespace win
