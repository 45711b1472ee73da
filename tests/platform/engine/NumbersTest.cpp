// Numbers read from text without exceptions agree with the standard conversions they replace
// (std::stoll, std::stod, std::stof), and fail exactly where those would throw.
#include "platform/engine/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace sb {
namespace {

// Runs one standard conversion and turns its exceptions, whether for unreadable text or for a
// value out of range, into an empty result. On success it pairs the value with the count of
// characters consumed, leading spaces included: "  12" gives 12 and 4, "12abc" gives 12 and 2.
template <class T, class F>
std::optional<std::pair<T, size_t>> Standard(const std::string& text, F convert) {
    try {
        size_t used = 0;
        const T v = convert(text, &used);
        return std::make_pair(v, used);
    } catch (...) {
        return std::nullopt;
    }
}

TEST(Numbers, AgreeWithTheStandardConversions) {
    // The expected outcomes come from the library at run time, so a case such as "1e-400", whose
    // underflow may be treated differently between libraries, needs no fixed answer.
    // "9223372036854775807" is the largest 64-bit signed integer; the next two texts lie just
    // outside that range for ReadLong but remain readable as floating point.
    for (const std::string text : {"42",
                                   "-7",
                                   "  12",
                                   "+3",
                                   "12abc",
                                   "abc",
                                   "",
                                   " ",
                                   "9223372036854775807",
                                   "9223372036854775808",
                                   "-9223372036854775809",
                                   "1.5",
                                   "1e3",
                                   "1e400",
                                   "1e-400",
                                   "nan",
                                   "inf",
                                   "0x1A",
                                   "-0",
                                   "3.",
                                   ".5"}) {
        // The quotes make the empty and the blank text visible in a failure message.
        SCOPED_TRACE("\"" + text + "\"");
        const auto ll = Standard<long long>(text, [](const std::string& s, size_t* u) { return std::stoll(s, u); });
        long long l = 0;
        size_t used = 0;
        ASSERT_EQ(ReadLong(text, l, used), ll.has_value());
        // Value and consumed length are compared only after a success; nothing is demanded of them
        // when the read fails.
        if (ll) {
            EXPECT_EQ(std::make_pair(l, used), *ll);
        }

        const auto d = Standard<double>(text, [](const std::string& s, size_t* u) { return std::stod(s, u); });
        double dv = 0;
        ASSERT_EQ(ReadDouble(text, dv, used), d.has_value());
        // NaN is unequal even to itself, so comparing the pairs would fail on a correct read. For
        // "nan" only the success of the call is checked.
        if (d && !std::isnan(d->first)) {
            EXPECT_EQ(std::make_pair(dv, used), *d);
        }

        const auto f = Standard<float>(text, [](const std::string& s, size_t* u) { return std::stof(s, u); });
        float fv = 0;
        ASSERT_EQ(ReadFloat(text, fv, used), f.has_value());
        if (f && !std::isnan(f->first)) {
            EXPECT_EQ(std::make_pair(fv, used), *f);
        }
    }
}

TEST(Numbers, WholeTextOnlyAndOtherBases) {
    long long v = 0;
    EXPECT_TRUE(ReadWholeLong("123", v));
    EXPECT_EQ(v, 123);
    // Unlike ReadLong, which stops at the first foreign character and reports how far it got, the
    // whole-text form refuses any leftover, even one trailing space.
    EXPECT_FALSE(ReadWholeLong("123 ", v));
    EXPECT_FALSE(ReadWholeLong("12x", v));
    // In base 16 "ff" is 15 * 16 + 15 = 255.
    EXPECT_TRUE(ReadWholeLong("ff", v, 16));
    EXPECT_EQ(v, 255);
    float f = 0;
    EXPECT_TRUE(ReadWholeFloat("2.5", f));
    EXPECT_FALSE(ReadWholeFloat("2.5.", f));
}

}  // namespace
}  // namespace sb
