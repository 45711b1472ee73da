/*
 * Checks the bounds, spread and repeatability of the random source through many seeded draws. The
 * source is global state: each Range call advances it and Seed restarts it, so a test that depends
 * on particular values seeds first. The range tests sample a table of intervals, while the
 * sequence test compares runs drawn after equal and different seeds, including seeds passed
 * through the engine's configuration.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/EngineFixture.h"

namespace sb {
namespace {

// Large enough that missing a value is practically impossible: with seven candidates, one given
// value stays unseen with chance (6/7)^4000.
constexpr int kDraws = 4000;

TEST(RandomTest, IntegerRangeStaysBelowItsUpperBoundAndReachesEveryOtherValue) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t a, b;
    };
    Random::Seed(7);
    // The cases touch both ends of the type. The last one is the widest possible, with a
    // difference of 4294967295 that does not fit in int32_t.
    for (const Case& c : {Case{0, 1}, Case{0, 2}, Case{-3, 3}, Case{10, 17}, Case{kMax - 2, kMax}, Case{kMin, kMin + 3},
                          Case{kMin, kMax}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
        std::set<int32_t> seen;
        for (int i = 0; i < kDraws; ++i) {
            const int32_t v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // Widened before subtracting, since kMax - kMin would overflow in 32 bits.
        const int64_t span = static_cast<int64_t>(c.b) - c.a;
        // Full coverage is demanded only of narrow ranges, such as [-3, 3) with its six values;
        // 4000 draws cannot cover the full int32_t range.
        if (span <= 8) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
        }
    }
}

// A reversed range counts as empty too and gives its first argument: {5, -5} yields 5, not -5. The
// bounds are not swapped as they are for floats.
TEST(RandomTest, AnEmptyIntegerRangeGivesItsLowerBound) {
    for (const auto& [a, b] : std::vector<std::pair<int32_t, int32_t>>{
             {5, 5}, {5, -5}, {0, 0}, {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}})
        EXPECT_EQ(Random::Range(a, b), a) << a << ", " << b;
}

// The upper bound is inclusive here, in contrast to the integer form.
TEST(RandomTest, FloatRangeStaysWithinBothBoundsInEitherOrder) {
    struct Case {
        float a, b;
    };
    Random::Seed(11);
    // {3, -3} has its bounds reversed, and {4, 4} has no width, so each of its draws must be
    // exactly 4.
    for (const Case& c : {Case{0, 1}, Case{-2.5f, 2.5f}, Case{3, -3}, Case{1e-3f, 2e-3f}, Case{4, 4}}) {
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        // Each starts at the opposite bound, so that draws can only move them outwards.
        float least = hi, most = lo;
        for (int i = 0; i < kDraws; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ", " << c.b;
            ASSERT_LE(v, hi) << c.a << ", " << c.b;
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // The draws spread over the range rather than sitting at one point.
        EXPECT_LE(least, lo + (hi - lo) * 0.01f);
        // For {-2.5, 2.5} the largest draw must reach at least 2.5 - 0.05 = 2.45. The chance that
        // 4000 even draws all miss the top hundredth is 0.99^4000, which is negligible.
        EXPECT_GE(most, hi - (hi - lo) * 0.01f);
    }
}

// Consumes the shared source, so the result depends on the last seed and on the draws made since.
std::vector<int32_t> Draws(int count) {
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(Random::Range(0, 1000000));
    return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::Seed(42);
    const auto first = Draws(50);
    Random::Seed(42);
    EXPECT_EQ(Draws(50), first);
    Random::Seed(43);
    EXPECT_NE(Draws(50), first);

    // The engine seeds the source from its configuration.
    Log::SetEcho(false);
    test::TempFolder temp;
    std::vector<int32_t> fromEngine[2];
    for (auto& draws : fromEngine) {
        // The engine lives for one pass of the loop, so the second is built after the first is
        // gone. Drawing right after construction also shows that the constructor leaves the source
        // at the start of its sequence; a draw made during construction would shift the values.
        Engine engine(EngineConfig{temp.path(), temp.path(), 42, true});
        draws = Draws(50);
    }
    EXPECT_EQ(fromEngine[0], first);
    EXPECT_EQ(fromEngine[1], first);
}

}  // namespace
}  // namespace sb
