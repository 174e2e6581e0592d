// Clock, arithmetic and system information calls.
#pragma once

#include "win/Types.h"

#include <atomic>

namespace win {

// Milliseconds of a monotonic clock, 32 bits, wrapping after 49.7 days.
DWORD GetTickCount();
// number * numerator / denominator with a 64-bit intermediate, rounded to nearest; -1 when denominator is 0.
int MulDiv(int number, int numerator, int denominator);
// The version word; never has the top bit (the old consumer family) set.
DWORD GetVersion();

inline LONG InterlockedIncrement(std::atomic<LONG>* value) {
    return ++*value;
}
inline LONG InterlockedDecrement(std::atomic<LONG>* value) {
    return --*value;
}

} // namespace win
