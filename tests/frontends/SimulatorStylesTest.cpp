// The simulator's styles, each played on a fixed seed and its decisions checked against what it
// saw: which items it searched, whether it bid at each look at a live bid button, which payout it
// took, what it kept and sold. The checks follow the styles' rules, not the content's numbers, so
// that a change of the auctions' content leaves them standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <set>

#include "app/SimulatedShutterbid.h"
#include "frontends/simulator/Playthrough.h"
#include "frontends/simulator/SharedContent.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/Files.h"

namespace sb::test {
namespace {

using sim::EntryOutcome;
using sim::EntryRecord;
using sim::Style;

constexpr uint64_t kSeed = 7;
constexpr int kAuctionsPlayed = 6;

sim::PlayOptions Options() {
    sim::PlayOptions o{SHUTTERBID_CONTENT_DIR, {}, false, std::make_shared<sim::SharedContent>()};
    o.recordDecisions = true;
    o.auctions = kAuctionsPlayed;
    o.adSeconds = 1;
    o.videoSeconds = 1;
    return o;
}

// The limit a style bids below: its worth of the lot times the payout it takes.
int64_t Limit(int64_t worth, double factor) { return std::llround(static_cast<double>(worth) * factor); }

// What the searching styles make of the lot: the mean appraisal for every item, or for the
// appraiser the appraisals seen plus the lower median of them for each item not seen.
int64_t Estimate(Style style, const EntryRecord& e, int lotSize) {
    if (e.appraisals.empty()) return 0;
    const int64_t seen = static_cast<int64_t>(e.appraisals.size());
    const int64_t sum = std::accumulate(e.appraisals.begin(), e.appraisals.end(), int64_t{0});
    if (style != Style::Appraiser) return sum * lotSize / seen;
    std::vector<int32_t> sorted = e.appraisals;
    std::sort(sorted.begin(), sorted.end());
    return sum + (lotSize - seen) * sorted[(sorted.size() - 1) / 2];
}

bool Searches(Style s) {
    return s == Style::Careful || s == Style::Trader || s == Style::Appraiser || s == Style::Sniper ||
           s == Style::AdFree || s == Style::Replayer;
}

class SimulatorStyle : public ::testing::TestWithParam<Style> {};

TEST_P(SimulatorStyle, DecidesAsItsRulesSayFromWhatItSaw) {
    const Style style = GetParam();
    const sim::PlaythroughResult r = sim::Play(SimulatedShutterbid(), Options(), style, kSeed);
    ASSERT_FALSE(r.failed) << r.failure;
    ASSERT_GE(r.finished, 1) << r.stoppedBy;

    int windows = 0, wins = 0;
    for (int n = 0; n < kAuctionsPlayed; ++n) {
        const sim::AuctionRecord& a = r.auctions[static_cast<size_t>(n)];
        if (!a.entered) break;
        SCOPED_TRACE("auction " + std::to_string(n + 1));
        for (const EntryRecord& e : a.entries) {
            SCOPED_TRACE(std::string(e.reentry ? "re-entry, " : "entry, ") + sim::OutcomeName(e.outcome));
            // Searches: no item twice; the tutorial's first auction waits for one.
            EXPECT_EQ(std::set<int>(e.searchedItems.begin(), e.searchedItems.end()).size(), e.searchedItems.size());
            EXPECT_EQ(e.appraisals.size(), e.searchedItems.size());
            const bool tutorial = n == 0 && &e == &a.entries.front();
            if (Searches(style)) {
                EXPECT_GE(e.searchedItems.size(), 2u) << "searches what the count-down allows";
            } else if (style == Style::Random) {
                EXPECT_LE(e.searchedItems.size(), 2u);
            } else {
                EXPECT_EQ(e.searchedItems.size(), tutorial ? 1u : 0u);
            }

            // Bids, at every look at a live bid button.
            const int L = static_cast<int>(e.ladder.size());
            for (const sim::BidWindow& w : e.windows) {
                ++windows;
                SCOPED_TRACE("asked " + std::to_string(w.asked) + " at " + std::to_string(w.index));
                const bool affordable = w.asked <= w.wallet;
                switch (style) {
                    case Style::Greedy:
                    case Style::Bidder:
                        EXPECT_TRUE(w.bid);
                        break;
                    case Style::Careful:
                    case Style::Trader:
                    case Style::Appraiser:
                    case Style::Replayer:
                        EXPECT_EQ(w.bid, affordable && w.asked < Limit(Estimate(style, e, e.lotSize), 1.4));
                        break;
                    case Style::AdFree:
                        EXPECT_EQ(w.bid, affordable && w.asked < Limit(Estimate(style, e, e.lotSize), 1.2));
                        break;
                    case Style::Sniper:
                        EXPECT_EQ(w.bid, w.index >= L - 2 && affordable &&
                                             w.asked < Limit(Estimate(style, e, e.lotSize), 1.4));
                        break;
                    case Style::Oracle:
                        EXPECT_EQ(w.bid, affordable && w.asked < Limit(e.trueValue, 1.4));
                        break;
                    case Style::Random:
                        break;
                }
            }
            if (style != Style::Oracle && style != Style::Random && !e.appraisals.empty()) {
                EXPECT_EQ(e.estimate, Estimate(style, e, e.lotSize));
            }
            if (e.outcome != EntryOutcome::Won) continue;
            ++wins;
            // What the oracle bid on is what the cards paid.
            EXPECT_EQ(e.trueValue, e.lotValue);
            EXPECT_LE(e.price, e.ladder[static_cast<size_t>(L - 1)]);

            // The payout, the cards kept and sold.
            if (style == Style::Greedy || style == Style::AdFree) {
                EXPECT_FALSE(e.betterPayout);
            } else if (style != Style::Random) {
                EXPECT_TRUE(e.betterPayout);
            }
            if (style == Style::Trader) {
                std::vector<int32_t> dearest = e.cardValues, kept;
                std::sort(dearest.rbegin(), dearest.rend());
                dearest.resize(std::min(dearest.size(), static_cast<size_t>(std::max(e.allowed, 0))));
                for (int i : e.kept) kept.push_back(e.cardValues[static_cast<size_t>(i)]);
                std::sort(kept.rbegin(), kept.rend());
                EXPECT_EQ(kept, dearest) << "keeps the dearest cards the panel allows";
                EXPECT_EQ(e.sold, static_cast<int>(e.kept.size())) << "sells every card it kept";
            } else if (style != Style::Random) {
                EXPECT_TRUE(e.kept.empty());
                EXPECT_EQ(e.sold, 0);
            }
        }
        // The replayer enters each auction it won once more; nobody else enters one again.
        EXPECT_EQ(a.Reentries(), style == Style::Replayer && a.won ? 1 : 0);
    }
    if (style != Style::Random) {
        EXPECT_GT(windows, 0) << "looked at the bid button";
        EXPECT_GT(wins, 0);
    }
    EXPECT_GT(r.adsSeen, 0);
    if (style != Style::Random) {
        EXPECT_EQ(r.videosShown > 0, style != Style::Greedy && style != Style::AdFree)
            << "who watches the video for the better payout";
    }
    EXPECT_NEAR(r.time.Total(), static_cast<double>(r.frames) / 60.0, 1e-6) << "every frame is booked once";
    EXPECT_GT(r.time.bidding, 0);
    EXPECT_GT(r.time.loading, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, SimulatorStyle, ::testing::ValuesIn(sim::kAllStyles),
                         [](const auto& info) { return std::string(sim::StyleName(info.param)); });

// Items worth as much as a wallet holds: the records' sums saturate instead of wrapping. The
// content is the game's own with the first auction's lot replaced by the fixture's, its items'
// catalogue values set to the largest amount.
TEST(SimulatorSums, ItemValuesAtTheTopOfTheTypeSaturateTheRecordsSums) {
    namespace fs = std::filesystem;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const fs::path dir = fs::temp_directory_path() / ("shutterbid-sim-dearest-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(SHUTTERBID_CONTENT_DIR, dir, fs::copy_options::recursive);
    fs::copy_file(fs::path(SHUTTERBID_FIXTURES) / "simulator" / "GamePlay1_dearest.json",
                  dir / "auctions" / "GamePlay1.json", fs::copy_options::overwrite_existing);
    Json catalogue = Json::parse(files::ReadText(dir / "items.json").value_or("{}"), nullptr, false);
    for (const char* id : {"1", "2", "3", "4"}) {
        ASSERT_TRUE(catalogue.contains(id) && catalogue[id].contains("value")) << "item " << id;
        catalogue[id]["value"] = kMax;
    }
    ASSERT_TRUE(files::WriteText(dir / "items.json", catalogue.dump(2)));

    sim::PlayOptions options{dir, {}, false};
    const sim::PlaythroughResult r = sim::Play(SimulatedShutterbid(), options, Style::Careful, 3);
    fs::remove_all(dir);
    ASSERT_FALSE(r.failed) << r.failure;
    const sim::AuctionRecord& first = r.auctions[0];
    ASSERT_TRUE(first.won) << r.stoppedBy;
    EXPECT_EQ(first.lotValue, kMax);
    EXPECT_EQ(first.shownValue, kMax);
    EXPECT_EQ(first.estimate, kMax);
    EXPECT_GT(first.payout, 0);
    EXPECT_EQ(first.walletAfter, kMax);
}

}  // namespace
}  // namespace sb::test
