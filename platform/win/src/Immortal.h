// Process-wide state that is never destroyed: threads and other libraries' static destructors may still
// call into this layer while the process ends.
#pragma once

namespace win::detail {

template <typename T> union Immortal {
    T value;
    Immortal() : value() {}
    ~Immortal() {}
};

} // namespace win::detail
