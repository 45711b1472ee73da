// Money is whole dollars in 32-bit signed integers, as stored. Sums saturate at the type's
// bounds instead of overflowing, and every wallet label shows "${0}".
#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>

namespace sb::money {

inline int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
inline int32_t Add(int32_t a, int64_t b) { return Saturate(static_cast<int64_t>(a) + b); }
inline int32_t Sub(int32_t a, int64_t b) { return Saturate(static_cast<int64_t>(a) - b); }

// "${0}": the plain integer, a negative value with its minus sign after the dollar sign.
inline std::string Format(int32_t amount) { return fmt::format("${0}", amount); }

}  // namespace sb::money
