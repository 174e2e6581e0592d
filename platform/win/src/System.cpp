// Clock, arithmetic and system information.
#include "win/System.h"

#include <chrono>
#include <cstdint>
#include <limits>

namespace win {

DWORD GetTickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // Kept to 32 bits: callers take differences as unsigned values, which stay right across the wrap.
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms));
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t quotient = product / denominator;
    const std::int64_t remainder = product % denominator;
    // Halves go away from zero.
    const std::int64_t absRemainder = remainder < 0 ? -remainder : remainder;
    const std::int64_t absDenominator =
        denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    if (2 * absRemainder >= absDenominator) {
        quotient += ((product < 0) == (denominator < 0)) ? 1 : -1;
    }
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(quotient);
}

DWORD GetVersion() {
    // Major 6, minor 2, build 9200: the word of the later family, whose top bit is clear.
    constexpr DWORD major = 6;
    constexpr DWORD minor = 2;
    constexpr DWORD build = 9200;
    return major | (minor << 8) | (build << 16);
}

} // namespace win
