/*
 * Checks the pawn shop's number rules through static functions, with no scene or engine.
 * PriceCeiling gives the top of the price slider, Truncate turns a slider position into a whole
 * price, MakeOffers draws the buyers' offers between an item's value and its asking price, and
 * PictureNumber decides which picture names count as numbers. The draws come from the shared
 * Random generator, so a test seeds it before comparing results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pawnshop/PawnShop.h"
#include "platform/engine/Random.h"

namespace sb::test {
namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// 7 gives 7 + floor(5.25) = 12. At the ends of the 32-bit range the sum saturates instead of
// wrapping.
TEST(PawnShopPricing, AskingPriceRangeIsValuePlusFloorOfThreeQuarters) {
    const struct {
        int32_t value, ceiling;
    } cases[] = {{1, 1}, {3, 5}, {100, 175}, {0, 0}, {7, 12}, {-100, -175}, {kMax, kMax}, {kMin, kMin}};
    for (const auto& c : cases) EXPECT_EQ(PawnShop::PriceCeiling(c.value), c.ceiling) << c.value;
}

TEST(PawnShopPricing, SliderValuesTruncateTowardZeroAndSaturate) {
    const struct {
        float value;
        int32_t price;
    } cases[] = {{150.7f, 150},     {174.99f, 174}, {-1.5f, -1},
                 {3e9f, kMax},      {-3e9f, kMin},  {std::numeric_limits<float>::infinity(), kMax},
                 {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(PawnShop::Truncate(c.value), c.price) << c.value;
}

TEST(PawnShopPricing, OffersAreTheAskingPriceAndFourDrawsWithinRangeDescending) {
    Random::Seed(7);
    bool sawBelow = false, sawTop = false;
    for (int round = 0; round < 200; ++round) {
        // The asking price comes first and the item's value second.
        const auto offers = PawnShop::MakeOffers(175, 100);
        EXPECT_EQ(offers[0], 175);
        for (size_t i = 1; i < offers.size(); ++i) {
            EXPECT_LE(offers[i], offers[i - 1]);
            EXPECT_GE(offers[i], 100);
            sawBelow |= offers[i] == 100;
            sawTop |= offers[i] == 175;
        }
    }
    EXPECT_TRUE(sawBelow) << "the item's value itself is a possible offer";
    EXPECT_TRUE(sawTop) << "so is the asking price: both ends are drawn";

    Random::Seed(7);
    const auto first = PawnShop::MakeOffers(150, 100);
    Random::Seed(7);
    EXPECT_EQ(PawnShop::MakeOffers(150, 100), first) << "a seed gives the same offers";

    // With both ends equal there is one possible offer, even at the limits of the type.
    for (auto [s, o] : {std::pair{100, 100}, std::pair{kMax, kMax}, std::pair{kMin, kMin}}) {
        const auto offers = PawnShop::MakeOffers(s, o);
        for (int32_t v : offers) EXPECT_EQ(v, s);
    }
    // The widest range here must not wrap into negative offers.
    for (int32_t v : PawnShop::MakeOffers(kMax, 0)) EXPECT_GE(v, 0);
}

TEST(PawnShopPricing, OnlyPlainDecimalPictureNamesAreNumbers) {
    const struct {
        const char* name;
        bool ok;
        int32_t number;
    } cases[] = {{"17", true, 17},      {"0", true, 0}, {"-3", true, -3}, {"2147483647", true, kMax},
                 {"2147483648", false}, {"017", false}, {"abc", false},   {"", false},
                 {"-", false},          {"17 ", false}, {"+17", false},   {"../17", false}};
    for (const auto& c : cases) {
        // A value no case expects, so a success that leaves the number unwritten is noticed.
        int32_t n = -99;
        EXPECT_EQ(PawnShop::PictureNumber(c.name, n), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(n, c.number) << c.name;
        }
    }
}

}  // namespace
}  // namespace sb::test
