// The simulator's report, computed from a few hand-made playthroughs: the per-auction figures over
// all playthroughs (a style that stops early counts as stopped), entries per win, money lost, the
// spread over seed sets, the time split, the re-entries, and sums that saturate.
#include <gtest/gtest.h>

#include <limits>

#include "frontends/simulator/Simulator.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::test {
namespace {

using sim::AuctionRecord;
using sim::EntryOutcome;
using sim::EntryRecord;
using sim::PlaythroughResult;
using sim::Style;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A won auction: one entry per attempt, the last one won.
AuctionRecord Won(int32_t fee, int32_t price, int32_t payout, int attempts = 1, int32_t shop = 0) {
    AuctionRecord a;
    a.entered = a.won = true;
    a.attempts = attempts;
    a.fee = fee;
    a.price = price;
    a.payout = payout;
    a.shopSales = shop;
    for (int i = 0; i < attempts; ++i) a.entries.push_back({});
    a.entries.back().outcome = EntryOutcome::Won;
    return a;
}
AuctionRecord Lost(int32_t fee, int attempts) {
    AuctionRecord a;
    a.entered = true;
    a.attempts = attempts;
    a.fee = fee;
    a.entries.resize(static_cast<size_t>(attempts));
    return a;
}

// A playthrough of `style` at `seed` over the auctions given (the rest not entered), its wallet
// following the nets from 1000.
PlaythroughResult Playthrough(Style style, uint64_t seed, std::vector<AuctionRecord> auctions) {
    PlaythroughResult r;
    r.style = style;
    r.seed = seed;
    int64_t wallet = 1000;
    for (size_t n = 0; n < auctions.size(); ++n) {
        auctions[n].walletBefore = sim::Saturate(wallet);
        wallet += auctions[n].Net();
        auctions[n].walletAfter = sim::Saturate(wallet);
        if (auctions[n].won && r.finished == static_cast<int>(n)) r.finished = static_cast<int>(n) + 1;
        r.auctions[n] = auctions[n];
    }
    if (auctions.empty()) r.auctions[0].walletBefore = 1000;
    r.finalWallet = sim::Saturate(wallet);
    if (r.finished < sim::kAuctions) r.stoppedBy = "stopped";
    return r;
}

std::vector<AuctionRecord> AllWon(int32_t fee, int32_t price, int32_t payout) {
    return std::vector<AuctionRecord>(sim::kAuctions, Won(fee, price, payout));
}

sim::SimulateOptions Options(std::vector<Style> styles, int seedSets) {
    sim::SimulateOptions o;
    o.styles = std::move(styles);
    o.seedSets = seedSets;
    return o;
}

TEST(SimulatorReport, AuctionFiguresCountEveryPlaythroughAndTheStoppedOnesAsStopped) {
    // Seeds 1-4: all won; lost auction 2 in three entries; stopped at auction 2's fee; all won
    // but auction 3 lost money.
    std::vector<AuctionRecord> losing3 = AllWon(10, 100, 150);
    losing3[2] = Won(10, 200, 150);
    std::vector<PlaythroughResult> runs{
        Playthrough(Style::Careful, 1, AllWon(10, 100, 150)),
        Playthrough(Style::Careful, 2, {Won(10, 100, 150), Lost(10, 3)}),
        Playthrough(Style::Careful, 3, {Won(10, 100, 150)}),
        Playthrough(Style::Careful, 4, losing3),
    };
    runs[1].stopKind = "outbid";
    runs[2].stopKind = "fee";
    const Json report = sim::Report(runs, Options({Style::Careful}, 2));
    const Json& s = report["styles"]["careful"];
    EXPECT_EQ(s["playthroughs"], 4);
    EXPECT_EQ(s["finishedAll"], 2);
    EXPECT_EQ(s["stoppedAt"]["auction 2"], 2);
    EXPECT_EQ(s["stoppedWhy"], Json::parse(R"({"fee": 1, "outbid": 1})"));
    // Wins: 15 + 1 + 1 + 15; entries: those and the three of the lost auction 2.
    EXPECT_NEAR(s["entriesPerWin"].get<double>(), 35.0 / 32.0, 0.005);  // given to two places
    EXPECT_DOUBLE_EQ(s["auctionsLosingMoney"]["mean"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(s["moneyLost"]["max"].get<double>(), 60);  // auction 3 of seed 4: 150 - 200 - 10

    const Json& a2 = s["auctions"][1];
    EXPECT_DOUBLE_EQ(a2["entered"].get<double>(), 0.75);
    EXPECT_DOUBLE_EQ(a2["wonShare"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(a2["stoppedHere"].get<double>(), 0.5);  // lost it, or could not pay its fee
    EXPECT_DOUBLE_EQ(a2["stoppedBefore"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(a2["entriesPerWin"].get<double>(), 2.5);  // (1 + 3 + 1) entries, 2 wins
    EXPECT_DOUBLE_EQ(a2["lostMoneyShare"].get<double>(), 0.333);
    EXPECT_NEAR(a2["moneyLost"]["mean"].get<double>(), 10.0 / 3, 0.05);  // the lost fee, over 3 entrants
    EXPECT_DOUBLE_EQ(a2["net"]["min"].get<double>(), -10);
    // The wallet over all four: the stopped ones keep what they stopped with.
    EXPECT_DOUBLE_EQ(a2["walletAfter"]["min"].get<double>(), 1030);
    EXPECT_DOUBLE_EQ(a2["walletAfter"]["max"].get<double>(), 1080);
    EXPECT_DOUBLE_EQ(a2["walletAfter"]["mean"].get<double>(), (1080 + 1030 + 1040 + 1080) / 4.0);

    const Json& a3 = s["auctions"][2];
    EXPECT_DOUBLE_EQ(a3["stoppedBefore"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(a3["lostMoneyShare"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(a3["price"]["mean"].get<double>(), 150);  // over the two winners
}

TEST(SimulatorReport, LotFiguresComeFromEachSeedsFirstEntry) {
    // Auction 1 of three seeds: the first entries' lots are worth 100 (a trap: below its
    // last-but-one amount 150), 300 and 500; seed 3's later entry (worth 9999, a smaller lot)
    // is a second draw of the same seed and counts for none of them.
    const auto entry = [](int32_t worth, std::vector<int32_t> ladder, int items) {
        EntryRecord e;
        e.trueValue = worth;
        e.ladder = std::move(ladder);
        e.lotSize = items;
        return e;
    };
    std::vector<PlaythroughResult> runs;
    const int32_t worths[] = {100, 300, 500};
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        AuctionRecord a = Won(0, 100, 140);
        a.entries.front() = entry(worths[seed - 1], {100, 150, 200 + static_cast<int32_t>(seed)}, 4);
        a.entries.front().outcome = EntryOutcome::Won;
        if (seed == 3) a.entries.push_back(entry(9999, {1, 2, 3}, 2));
        runs.push_back(Playthrough(Style::Careful, seed, {a}));
    }
    Json report = sim::Report(runs, Options({Style::Careful}, 1));
    const Json& a1 = report["styles"]["careful"]["auctions"][0];
    EXPECT_DOUBLE_EQ(a1["drawnValue"]["mean"].get<double>(), 300);
    EXPECT_DOUBLE_EQ(a1["drawnValue"]["cv"].get<double>(), 0.544);  // sd 163.3 over mean 300
    EXPECT_DOUBLE_EQ(a1["trapShare"].get<double>(), 0.333);
    EXPECT_DOUBLE_EQ(a1["lastButOne"]["max"].get<double>(), 150);
    EXPECT_DOUBLE_EQ(a1["top"]["min"].get<double>(), 201);
    EXPECT_DOUBLE_EQ(a1["lotSize"]["min"].get<double>(), 4);
    EXPECT_EQ(a1["ladder"], Json::array()) << "the seeds met different ladders";

    for (auto& r : runs) r.auctions[0].entries.front().ladder = {100, 150, 200};
    report = sim::Report(runs, Options({Style::Careful}, 1));
    EXPECT_EQ(report["styles"]["careful"]["auctions"][0]["ladder"], Json::parse("[100, 150, 200]"));
}

TEST(SimulatorReport, SeedSetsCutTheSeedsInOrderAndGiveEachSetsFigure) {
    std::vector<PlaythroughResult> runs;
    // Seeds 4, 3, 2, 1 in the results; sets {1, 2} and {3, 4}. The first set wins everything.
    for (uint64_t seed : {4, 3, 2, 1})
        runs.push_back(seed <= 2 ? Playthrough(Style::Greedy, seed, AllWon(0, 100, 200))
                                 : Playthrough(Style::Greedy, seed, {Won(0, 100, 200)}));
    const Json report = sim::Report(runs, Options({Style::Greedy}, 2));
    const Json& sets = report["styles"]["greedy"]["seedSets"];
    EXPECT_EQ(sets["count"], 2);
    EXPECT_EQ(sets["seeds"], Json::parse("[[1, 2], [3, 4]]"));
    EXPECT_EQ(sets["finishedAllShare"]["sets"], Json::parse("[1.0, 0.0]"));
    EXPECT_EQ(sets["finalWalletMedian"]["sets"], Json::parse("[2500.0, 1100.0]"));
    EXPECT_DOUBLE_EQ(sets["finalWalletMedian"]["min"].get<double>(), 1100);
    const Json& a2 = report["styles"]["greedy"]["auctions"][1]["seedSets"];
    EXPECT_EQ(a2["wonShare"]["sets"], Json::parse("[1.0, 0.0]"));
    EXPECT_EQ(a2["walletAfterMean"]["sets"], Json::parse("[1200.0, 1100.0]"));
}

TEST(SimulatorReport, TimeSplitAdsAndReentries) {
    PlaythroughResult r = Playthrough(Style::Replayer, 1, {Won(10, 100, 210), Won(0, 100, 200)});
    r.time = {60, 120, 180, 240, 300};  // seconds
    r.adsSeen = 7;
    r.videosShown = 3;
    // Auction 1 entered again and won for a gain of 25 (first win: 100); auction 2 entered again
    // and lost (a gain of 0; first win: 100).
    EntryRecord again;
    again.reentry = true;
    again.outcome = EntryOutcome::Won;
    again.price = 100;
    again.payout = 125;
    r.auctions[0].entries.push_back(again);
    again.outcome = EntryOutcome::Lost;
    r.auctions[1].entries.push_back(again);
    const Json report = sim::Report({r}, Options({Style::Replayer}, 1));
    const Json& s = report["styles"]["replayer"];
    EXPECT_DOUBLE_EQ(s["minutes"]["loading"]["mean"].get<double>(), 1);
    EXPECT_DOUBLE_EQ(s["minutes"]["other"]["mean"].get<double>(), 5);
    EXPECT_DOUBLE_EQ(s["minutes"]["total"]["mean"].get<double>(), 15);
    EXPECT_DOUBLE_EQ(s["adsSeen"]["mean"].get<double>(), 7);
    EXPECT_DOUBLE_EQ(s["videosWatched"]["mean"].get<double>(), 3);
    EXPECT_EQ(s["reentry"]["reentries"], 2);
    EXPECT_DOUBLE_EQ(s["reentry"]["wonShare"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(s["reentry"]["gainRatio"].get<double>(), 0.125);  // (25 + 0) / (100 + 100)
    EXPECT_DOUBLE_EQ(s["auctions"][0]["reentry"]["gainRatio"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(s["auctions"][1]["reentry"]["gainRatio"].get<double>(), 0.0);
    // Re-entries are not entries of the first win.
    EXPECT_DOUBLE_EQ(s["entriesPerWin"].get<double>(), 1.0);
}

TEST(SimulatorReport, MoneySumsSaturateAtTheBoundsOfTheStoredType) {
    const AuctionRecord rich = Won(0, 0, kMax, 1, kMax);
    const AuctionRecord ruined = Won(kMax, kMax, 0);
    EXPECT_EQ(rich.Net(), kMax);
    EXPECT_EQ(ruined.Net(), kMin);
    AuctionRecord again = rich;
    EntryRecord rerun;
    rerun.reentry = true;
    rerun.outcome = EntryOutcome::Won;
    rerun.payout = rerun.shopSales = kMax;
    again.entries.push_back(rerun);
    again.entries.push_back(rerun);
    EXPECT_EQ(again.ReentryNet(), kMax);

    const Json report = sim::Report({Playthrough(Style::Trader, 1, std::vector<AuctionRecord>(sim::kAuctions, rich)),
                                     Playthrough(Style::Trader, 2, std::vector<AuctionRecord>(sim::kAuctions, ruined))},
                                    Options({Style::Trader}, 1));
    const Json& s = report["styles"]["trader"];
    // Fifteen losses, each beyond the type's bounds: as much as the type holds, not a wrapped sum.
    EXPECT_DOUBLE_EQ(s["moneyLost"]["max"].get<double>(), kMax);
    EXPECT_DOUBLE_EQ(s["auctionsLosingMoney"]["max"].get<double>(), 15);
    EXPECT_DOUBLE_EQ(s["auctionsLosingMoney"]["min"].get<double>(), 0);
    EXPECT_DOUBLE_EQ(s["auctions"][0]["net"]["max"].get<double>(), kMax);
    EXPECT_DOUBLE_EQ(s["auctions"][0]["net"]["min"].get<double>(), kMin);
    EXPECT_DOUBLE_EQ(s["finalWallet"]["max"].get<double>(), kMax);
}

}  // namespace
}  // namespace sb::test
