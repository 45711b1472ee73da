/*
 * Plays many simulated games on a pool of threads and turns the results into a JSON report, with a
 * replay script, an economy document and gnuplot images on request. RunSimulate drives it:
 * RunPlaythroughs fills one result slot per job, Report folds the slots into figures per style,
 * per auction and per seed set, and WritePlots reads those figures back out of the JSON by key.
 * The keys that Report writes are therefore a contract with WritePlots and with the console
 * summary, and renaming one means changing both ends. The option table supplies the parsers that
 * fill SimulateOptions beforehand.
 */
#include "frontends/simulator/Simulator.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "frontends/simulator/EconomyDoc.h"
#include "frontends/simulator/SharedContent.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/Files.h"

// The process environment, handed unchanged to gnuplot by posix_spawnp in WritePlots.
extern char** environ;

namespace sb::sim {
namespace {

// A whole number in decimal digits, 0 to 2^64 - 1: no sign, no base prefix, no trailing text.
bool ParseNumber(const std::string& s, uint64_t& out) {
    // The empty test is needed because all_of holds for an empty string. Checking the digits first
    // also keeps out a minus sign.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // A value past 64 bits, such as 18446744073709551616, comes back with an error code and leaves
    // `out` as it was.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Seconds in decimal digits with at most one point, 0 to 600: no sign, exponent, hex, infinity
// or NaN, no trailing text.
bool ParseSeconds(const std::string& s, float& out) {
    // strtod alone would take "1e3", "0x10", "inf" and leading blanks, so the characters are
    // filtered before it sees them.
    if (s.empty() || std::count(s.begin(), s.end(), '.') > 1 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return false;
    char* end = nullptr;
    const double seconds = std::strtod(s.c_str(), &end);
    // A lone "." passes the filter but strtod consumes nothing of it, so the end test rejects it;
    // "5." and ".5" are accepted. A run of digits too long for a double becomes infinity and fails
    // the upper bound.
    if (s.empty() || end != s.c_str() + s.size() || !(seconds >= 0 && seconds <= 600)) return false;
    out = static_cast<float>(seconds);
    return true;
}

// User plus system time of the whole process, summed over its threads, so with several workers the
// difference of two calls can exceed the wall time between them. Child processes are not counted.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// A figure over playthroughs: its mean and percentiles (nearest rank), and with `spread` its
// standard deviation and coefficient of variation.
struct Stats {
    // In the order of the Add calls until ToJson sorts them in place, so an index here must not be
    // matched with a playthrough afterwards.
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Mean() const {
        double sum = 0;
        for (double v : values) sum += v;
        return values.empty() ? 0 : sum / static_cast<double>(values.size());
    }
    // Not const, because it sorts `values`. With no values it returns an empty object, which
    // readers must expect: they test for "mean" or read with a default.
    Json ToJson(bool spread = false) {
        Json j = Json::object();
        if (values.empty()) return j;
        std::sort(values.begin(), values.end());
        const double mean = Mean();
        auto at = [&](double q) {
            // Rounds q * (n - 1) to the nearest index. Ten values give index 1 for p10 (1.4 cut),
            // 5 for the median and 8 for p90 (8.6 cut), so an even count takes the upper middle
            // value instead of an average. The index cannot pass n - 1 while q is at most 1.
            return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
        };
        // Applied to the mean and deviation only. The minimum, maximum and percentiles are values
        // as they were added, so a caller wanting them short rounds before Add.
        auto round1 = [](double v) { return std::round(v * 10) / 10; };
        j["mean"] = round1(mean);
        j["min"] = values.front();
        j["p10"] = at(0.1);
        j["median"] = at(0.5);
        j["p90"] = at(0.9);
        j["max"] = values.back();
        if (spread) {
            // The squares are divided by n, not n - 1: the values count as the whole population,
            // and a single value gives a deviation of 0.
            double squares = 0;
            for (double v : values) squares += (v - mean) * (v - mean);
            const double sd = std::sqrt(squares / static_cast<double>(values.size()));
            j["sd"] = round1(sd);
            // Divided by the size of the mean, so a losing figure still has a positive variation;
            // a mean of 0 reports 0 instead of dividing by it.
            j["cv"] = mean != 0 ? std::round(sd / std::fabs(mean) * 1000) / 1000 : 0.0;
        }
        return j;
    }
};

// `v` to the nearest multiple of `unit`; a fraction of one as the double nearest the decimal
// (0.01: 1.13, not 113 * 0.01 = 1.1300000000000001), so the report reads as written.
double Round(double v, double unit) {
    if (unit >= 1) return std::round(v / unit) * unit;
    // Rounding the inverse removes the error in units such as 0.001 and gives exactly 1000. This
    // holds for units that divide 1 evenly; 0.3 would give a scale of 3 and round to thirds.
    const double scale = std::round(1 / unit);
    return std::round(v * scale) / scale;
}

// The spread of one figure across the seed sets: each set's value, and their least and most.
Json Spread(const std::vector<double>& perSet, double unit) {
    Json j;
    Json values = Json::array();
    double lo = 0, hi = 0;
    for (size_t i = 0; i < perSet.size(); ++i) {
        const double v = Round(perSet[i], unit);
        values.push_back(v);
        // The first value sets both bounds, so sets that are all negative do not report a maximum
        // of 0: -5 and -3 give -5 and -3. The bounds are taken after rounding and so match entries
        // of the listed values.
        lo = i ? std::min(lo, v) : v;
        hi = i ? std::max(hi, v) : v;
    }
    j["sets"] = std::move(values);
    j["min"] = lo;
    j["max"] = hi;
    return j;
}

// Takes a copy to sort, leaving the caller's order alone, and picks the same rank as
// Stats::ToJson, so a set's median and the style's median are comparable.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(0.5 * static_cast<double>(v.size() - 1) + 0.5)];
}

// A whole of 0 gives 0, which lets callers pass counts that may be empty, such as the entrants of
// an auction nobody reached.
double Share(long part, long whole) { return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0.0; }


// Fixed notation keeps the trailing zero, so 2 prints as "2.0" and the table cells of a column
// look alike.
std::string OneDecimal(double v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << v;
    return s.str();
}

}  // namespace

// One row per option: its flag, the name of its value, what it accepts, its help text and a parser
// that stores the value and returns false to refuse it. The parsers use the comma operator so that
// the field is assigned only after the checks before it pass. A new option needs a row here and a
// field in SimulateOptions.
const std::vector<SimulateOption>& SimulateOptionList() {
    static const std::vector<SimulateOption> list = {
        {"--playthroughs", "N", "1 to 10000000", "playthroughs in all, shared evenly among the styles (default 1000)",
         [](const std::string& v, SimulateOptions& o) {
             uint64_t n = 0;
             return ParseNumber(v, n) && n >= 1 && n <= 10'000'000 && (o.playthroughs = static_cast<long>(n), true);
         }},
        {"--seed", "FIRST", "a whole number from 0 to 18446744073709551615",
         "playthrough i of every style plays seed FIRST + i (default 1)",
         [](const std::string& v, SimulateOptions& o) { return ParseNumber(v, o.firstSeed); }},
        {"--styles", "LIST",
         "styles from careful, greedy, random, trader, appraiser, bidder, sniper, adfree, oracle and replayer, "
         "separated by commas",
         "the player styles to play (default all ten)",
         [](const std::string& v, SimulateOptions& o) {
             // Cleared first so that the list replaces the default styles instead of adding to
             // them. A refused name returns with the list already changed.
             o.styles.clear();
             std::stringstream list(v);
             for (std::string name; std::getline(list, name, ',');) {
                 Style s;
                 if (!ParseStyle(name, s)) return false;
                 // A repeated name is dropped and the first keeps its place:
                 // "greedy,random,greedy" plays greedy, then random. Report gathers results by
                 // style, so a style listed twice would mix both runs into one group and compute
                 // it twice.
                 if (std::find(o.styles.begin(), o.styles.end(), s) == o.styles.end()) o.styles.push_back(s);
             }
             return !o.styles.empty();
         }},
        {"--seed-sets", "K", "1 to 1000",
         "each style's playthroughs cut, in seed order, into K runs of seeds for the spread (default 5)",
         [](const std::string& v, SimulateOptions& o) {
             uint64_t n = 0;
             return ParseNumber(v, n) && n >= 1 && n <= 1000 && (o.seedSets = static_cast<int>(n), true);
         }},
        {"--ad-seconds", "S", "seconds from 0 to 600", "how long a full-screen ad runs before it ends by itself (default 5)",
         [](const std::string& v, SimulateOptions& o) { return ParseSeconds(v, o.adSeconds); }},
        {"--video-seconds", "S", "seconds from 0 to 600",
         "how long a rewarded video plays before it pays and closes (default 30)",
         [](const std::string& v, SimulateOptions& o) { return ParseSeconds(v, o.videoSeconds); }},
        {"--threads", "N", "0 (one per core) to 1024", "threads (default 0: one per core)",
         [](const std::string& v, SimulateOptions& o) {
             uint64_t n = 0;
             // Zero passes here and is resolved to the core count later, in RunPlaythroughs.
             return ParseNumber(v, n) && n <= 1024 && (o.threads = static_cast<int>(n), true);
         }},
        {"--out", "FILE.json", "a file name", "the report (default simulation/report.json); the plots go beside it",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.out = v, true); }},
        {"--replay-script", "FILE", "a file name", "write the console script of the first style's first seed",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.replayScript = v, true); }},
        {"--no-plots", nullptr, nullptr, "write no plots",
         [](const std::string&, SimulateOptions& o) { return (o.plots = false, true); }},
        {"--economy", "FILE.md", "a file name", "write the economy document made from the report",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.economy = v, true); }},
        {"--content-dir", "DIR", "a folder", "the folder the content is read from",
         [](const std::string& v, SimulateOptions& o) { return !v.empty() && (o.contentDir = v, true); }},
    };
    return list;
}

// Needs at least one style, since the count is divided by the number of styles. The results come
// back grouped by style in option order and by seed offset within a style, whichever thread played
// them.
std::vector<PlaythroughResult> RunPlaythroughs(const SimulatedGame& game, const SimulateOptions& options) {
    // The division drops the remainder and each style gets at least one: 1000 over 3 styles plays
    // 333 each, 999 in all, and 5 over 10 styles plays 10.
    const long perStyle = std::max<long>(1, options.playthroughs / static_cast<long>(options.styles.size()));
    const long total = perStyle * static_cast<long>(options.styles.size());
    // Sized in full before the threads start. Each job writes its own element and the vector never
    // grows, so the writes need no lock.
    std::vector<PlaythroughResult> results(static_cast<size_t>(total));
    std::atomic<long> next{0};
    int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown, which the lower bound turns
    // into 1. The upper bound avoids threads that would find no job.
    threads = static_cast<int>(std::clamp<long>(threads, 1, total));

    // Every playthrough reads the same content: parsed once for all the threads.
    const auto content = std::make_shared<SharedContent>();
    auto worker = [&] {
        // The atomic increment hands each job number to one thread, and threads take a new job as
        // they finish, so long playthroughs do not hold up the rest. Each thread stops at its
        // first number past the end.
        for (long job = next++; job < total; job = next++) {
            PlayOptions play{options.contentDir, {}, false, content};
            play.adSeconds = options.adSeconds;
            play.videoSeconds = options.videoSeconds;
            // With 100 playthroughs per style, job 250 is style index 2 at seed offset 50. The
            // same offset gives the same seed in every style, so styles are compared on equal
            // seeds.
            const Style style = options.styles[static_cast<size_t>(job / perStyle)];
            // Unsigned addition: a first seed near the top of the range wraps round to 0.
            const uint64_t seed = options.firstSeed + static_cast<uint64_t>(job % perStyle);
            // Only job 0 records, which is the first style's first seed; RunSimulate reads that
            // script from results.front().
            play.recordScript = !options.replayScript.empty() && job == 0;
            results[static_cast<size_t>(job)] = Play(game, play, style, seed);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread runs the worker too: 4 threads means 3 spawned.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // The workers hold references to locals of this function, so they must all end before it
    // returns; the join also makes their results visible here.
    for (auto& t : pool) t.join();
    return results;
}

// Folds the results into one object per style. Each result must hold kAuctions records in
// `auctions`, even if it stopped early, because the records are indexed by auction number below.
Json Report(const std::vector<PlaythroughResult>& results, const SimulateOptions& options) {
    Json styles = Json::object();
    for (Style style : options.styles) {
        std::vector<const PlaythroughResult*> mine;
        for (const auto& r : results)
            if (r.style == style) mine.push_back(&r);
        // A style without results gets no entry at all. Past this point `mine` has at least one
        // element, which the front() calls and divisions rely on.
        if (mine.empty()) continue;
        // Seed sets: the style's playthroughs cut, in seed order, into `sets` runs of seeds.
        std::sort(mine.begin(), mine.end(), [](const auto* a, const auto* b) { return a->seed < b->seed; });
        const size_t count = mine.size();
        // Never more sets than playthroughs, so no set is empty: 3 playthroughs with K = 5 make 3
        // sets.
        const size_t sets = std::clamp<size_t>(static_cast<size_t>(std::max(options.seedSets, 1)), 1, count);
        // Never decreases with i, so each set is one unbroken run, and sizes differ by at most
        // one. Ten playthroughs in 3 sets fall 4, 3 and 3: index 3 gives 9 / 10 = 0 and index 4
        // gives 12 / 10 = 1.
        auto setOf = [&](size_t i) { return i * sets / count; };

        Json s;
        s["playthroughs"] = count;
        long all = 0, faults = 0, entries = 0, wins = 0;
        std::map<int, long> stopped;  // by auction number
        std::map<std::string, long> stoppedWhy;
        Stats finalWallet, losing, lostDollars, finishedCount, ads, videos;
        Stats loading, adTime, bidding, collection, other, total;
        std::vector<std::vector<double>> setWallets(sets);
        std::vector<long> setAll(sets, 0), setCount(sets, 0);
        std::vector<double> setLosing(sets, 0);
        int64_t reentryNet = 0, reentryFirstNet = 0;
        long reentries = 0, reentryWins = 0;
        for (size_t i = 0; i < count; ++i) {
            const PlaythroughResult* r = mine[i];
            const size_t set = setOf(i);
            ++setCount[set];
            if (r->finished == kAuctions) ++all, ++setAll[set];
            if (r->failed) ++faults;
            // `finished` counts completed auctions, so one that stopped after 3 is filed under
            // auction 4. A stop without a kind is counted as "other".
            if (!r->stoppedBy.empty()) ++stopped[r->finished + 1], ++stoppedWhy[r->stopKind.empty() ? "other" : r->stopKind];
            finalWallet.Add(r->finalWallet);
            setWallets[set].push_back(r->finalWallet);
            finishedCount.Add(r->finished);
            long lost = 0;
            int64_t dollars = 0;
            for (const auto& a : r->auctions) {
                if (!a.entered) continue;
                entries += a.attempts;
                wins += a.won ? 1 : 0;
                const int32_t net = a.Net();
                // The net is negative here, so subtracting it adds to the loss: -40 raises
                // `dollars` by 40. The sum is 64-bit because the losses of several auctions may
                // not fit in 32.
                if (net < 0) ++lost, dollars -= net;
                // Re-entries count only in auctions that were won, because each is set against
                // that auction's own net.
                if (a.won && a.Reentries() > 0) {
                    reentries += a.Reentries();
                    for (const auto& e : a.entries)
                        if (e.reentry && e.outcome == EntryOutcome::Won) ++reentryWins;
                    reentryNet += a.ReentryNet();
                    // The auction's net is added once per re-entry, so both totals have the same
                    // number of terms. A net of 100 with 2 re-entries adds 200 here, and the ratio
                    // of the totals equals the ratio of their means.
                    reentryFirstNet += static_cast<int64_t>(net) * a.Reentries();
                }
            }
            losing.Add(static_cast<double>(lost));
            setLosing[set] += static_cast<double>(lost);
            lostDollars.Add(Saturate(dollars));
            ads.Add(r->adsSeen);
            videos.Add(r->videosShown);
            // The times are divided from seconds into minutes here, ahead of the "minutes" block
            // below.
            loading.Add(r->time.loading / 60.0);
            adTime.Add(r->time.ads / 60.0);
            bidding.Add(r->time.bidding / 60.0);
            collection.Add(r->time.collection / 60.0);
            other.Add(r->time.other / 60.0);
            total.Add(r->time.Total() / 60.0);
        }
        // Taken from the style's lowest seed and reported for the whole style.
        s["startWallet"] = count ? mine.front()->auctions.front().walletBefore : 0;
        s["finishedAll"] = all;
        s["finishedAllShare"] = Round(Share(all, static_cast<long>(count)), 0.001);
        s["faults"] = faults;
        Json where = Json::object();
        for (const auto& [at, n] : stopped) where["auction " + std::to_string(at)] = n;
        s["stoppedAt"] = where;
        Json why = Json::object();
        for (const auto& [kind, n] : stoppedWhy) why[kind] = n;
        s["stoppedWhy"] = why;
        s["auctionsFinished"] = finishedCount.ToJson();
        // Attempts over all entered auctions, won or not, divided by the wins: 12 attempts for 8
        // wins give 1.5. Without a win it is 0, which then means "no win" and not a cheap one.
        s["entriesPerWin"] = wins ? Round(static_cast<double>(entries) / static_cast<double>(wins), 0.01) : 0.0;
        s["auctionsLosingMoney"] = losing.ToJson();
        s["moneyLost"] = lostDollars.ToJson();
        s["finalWallet"] = finalWallet.ToJson(true);
        s["adsSeen"] = ads.ToJson();
        s["videosWatched"] = videos.ToJson();
        Json time;
        time["loading"] = loading.ToJson();
        time["ads"] = adTime.ToJson();
        time["bidding"] = bidding.ToJson();
        time["collection"] = collection.ToJson();
        time["other"] = other.ToJson();
        time["total"] = total.ToJson();
        s["minutes"] = std::move(time);
        // The "reentry" key is absent when there were none, so a reader must test for it.
        if (reentries > 0) {
            Json re;
            re["reentries"] = reentries;
            re["wonShare"] = Round(Share(reentryWins, reentries), 0.001);
            re["meanGain"] = Round(static_cast<double>(reentryNet) / static_cast<double>(reentries), 0.1);
            re["meanFirstGain"] = Round(static_cast<double>(reentryFirstNet) / static_cast<double>(reentries), 0.1);
            // How much a re-entry brings compared with the auction's own net: totals of 150
            // against 200 give 0.75. A first total of 0 reports 0.
            re["gainRatio"] = reentryFirstNet != 0
                                  ? Round(static_cast<double>(reentryNet) / static_cast<double>(reentryFirstNet), 0.001)
                                  : 0.0;
            s["reentry"] = std::move(re);
        }
        {
            Json spread;
            spread["count"] = sets;
            Json seeds = Json::array();
            std::vector<double> medians, shares, losingMeans;
            // One index runs on through all the sets. As no set is empty, mine[i] is the set's
            // first playthrough on entry and mine[i - 1] its last after the inner loop. Ten seeds
            // from 1 in 3 sets give [1, 4], [5, 7] and [8, 10].
            for (size_t k = 0, i = 0; k < sets; ++k) {
                const uint64_t first = mine[i]->seed;
                while (i < count && setOf(i) == k) ++i;
                seeds.push_back(Json::array({first, mine[i - 1]->seed}));
                medians.push_back(Median(setWallets[k]));
                shares.push_back(Share(setAll[k], setCount[k]));
                losingMeans.push_back(setCount[k] ? setLosing[k] / static_cast<double>(setCount[k]) : 0.0);
            }
            spread["seeds"] = std::move(seeds);
            spread["finalWalletMedian"] = Spread(medians, 1);
            spread["finishedAllShare"] = Spread(shares, 0.001);
            spread["auctionsLosingMoney"] = Spread(losingMeans, 0.01);
            s["seedSets"] = std::move(spread);
        }

        Json auctions = Json::array();
        // The latest known wallet of each playthrough, kept across the auction loop. That loop
        // must therefore run in ascending order, and a playthrough that sets nothing in an auction
        // carries its previous wallet forward.
        std::vector<int32_t> wallet(count);
        for (size_t i = 0; i < count; ++i) wallet[i] = mine[i]->auctions.front().walletBefore;
        for (int n = 0; n < kAuctions; ++n) {
            Stats price, lot, drawn, shown, estimate, payout, shop, net, lostMoney, walletAfter, minutes, searched,
                attempts, fee, reNet, reFirst, lotSize, lastButOne, top;
            long won = 0, entered = 0, losers = 0, stoppedHere = 0, notReached = 0, tries = 0, reEntries = 0,
                 reWins = 0, traps = 0;
            // The ladder when every first entry met the same one (an authored lot); empty when they differ.
            std::vector<int32_t> ladder;
            // Stays true until some entrant's first ladder differs from the stored one. With no
            // entrants it stays true beside an empty ladder, and the report gets an empty array
            // either way.
            bool oneLadder = true;
            std::vector<double> setWon(sets, 0), setNet(sets, 0), setEntered(sets, 0);
            std::vector<std::vector<double>> setWallet(sets);
            for (size_t i = 0; i < count; ++i) {
                const PlaythroughResult* r = mine[i];
                const AuctionRecord& a = r->auctions[static_cast<size_t>(n)];
                const size_t set = setOf(i);
                if (!a.entered) {
                    // With 3 auctions finished, index 3 counts as stopped here and index 4 onwards
                    // as not reached. An auction that was passed over while later ones were
                    // finished falls in neither count.
                    if (r->finished < n)
                        ++notReached;
                    else if (r->finished == n)
                        ++stoppedHere;  // stopped at the entry fee
                } else {
                    ++entered;
                    ++setEntered[set];
                    tries += a.attempts;
                    // Entered but not won also counts as a stop at this auction, beside those that
                    // never paid the fee.
                    if (!a.won) ++stoppedHere;
                    fee.Add(a.fee);
                    attempts.Add(a.attempts);
                    searched.Add(a.searched);
                    // The lot met at the first entry: one draw per seed, whatever the style did.
                    if (!a.entries.empty()) {
                        // Later entries may depend on how the style played, so the lot figures are
                        // taken from the first alone.
                        const EntryRecord& first = a.entries.front();
                        drawn.Add(first.trueValue);
                        lotSize.Add(first.lotSize);
                        if (!first.ladder.empty()) {
                            const size_t L = first.ladder.size();
                            // The last rung but one, or the sole rung of a ladder of one: 100,
                            // 200, 300 gives 200. The length test keeps L - 2 from wrapping below
                            // zero.
                            const int32_t winning = first.ladder[L >= 2 ? L - 2 : 0];
                            lastButOne.Add(winning);
                            top.Add(first.ladder.back());
                            // A trap is a lot whose true value is below that rung: 150 against the
                            // 200 above counts, and 200 itself does not.
                            if (first.trueValue < winning) ++traps;
                        }
                        // The first entrant's ladder becomes the reference for the ones after it.
                        if (entered == 1)
                            ladder = first.ladder;
                        else if (first.ladder != ladder)
                            oneLadder = false;
                    }
                    const int32_t gain = a.Net();
                    net.Add(gain);
                    setNet[set] += gain;
                    // Those that gained add a 0, so the mean is over all entrants and not just the
                    // losers: nets of -30, 10 and 20 give a mean loss of 10.
                    lostMoney.Add(gain < 0 ? -static_cast<double>(gain) : 0.0);
                    if (gain < 0) ++losers;
                }
                if (a.won) {
                    ++won;
                    ++setWon[set];
                    price.Add(a.price);
                    lot.Add(a.lotValue);
                    shown.Add(a.shownValue);
                    estimate.Add(a.estimate);
                    payout.Add(a.payout);
                    shop.Add(a.shopSales);
                    // Rounded before it is added, since Stats reports percentiles and extremes as
                    // stored.
                    minutes.Add(Round(a.gameSeconds / 60.0, 0.1));
                    wallet[i] = a.walletAfter;
                    for (const auto& e : a.entries) {
                        if (!e.reentry) continue;
                        ++reEntries;
                        // Repeated for each re-entry so that `reFirst` and `reNet` hold the same
                        // number of values and their means can be divided below.
                        reFirst.Add(a.Net());
                        const bool w = e.outcome == EntryOutcome::Won;
                        reWins += w ? 1 : 0;
                        // A re-entry that was not won counts as 0 and still weighs on the mean.
                        // The sum is widened to 64 bits so that adding payout and shop sales
                        // cannot overflow before Saturate sees it.
                        reNet.Add(w ? Saturate(static_cast<int64_t>(e.payout) + e.shopSales - e.price) : 0);
                    }
                } else if (a.entered || r->finished <= n) {
                    // Stopped here or before: the wallet it stopped with.
                    wallet[i] = r->finalWallet;
                }
                // One value per playthrough in each auction, stopped ones included, so the wallet
                // curve does not rise merely because the poor have dropped out.
                walletAfter.Add(wallet[i]);
                setWallet[set].push_back(wallet[i]);
            }
            Json a;
            a["auction"] = n + 1;
            // The shares of entered, won and stopped are over all playthroughs, while "trapShare"
            // and "lostMoneyShare" are over the entrants. Of 100 playthroughs with 50 entrants and
            // 10 losers, "entered" is 0.5 and "lostMoneyShare" is 0.2.
            a["entered"] = Round(Share(entered, static_cast<long>(count)), 0.001);
            a["wonShare"] = Round(Share(won, static_cast<long>(count)), 0.001);
            a["stoppedHere"] = Round(Share(stoppedHere, static_cast<long>(count)), 0.001);
            a["stoppedBefore"] = Round(Share(notReached, static_cast<long>(count)), 0.001);
            a["entriesPerWin"] = won ? Round(static_cast<double>(tries) / static_cast<double>(won), 0.01) : 0.0;
            a["lotSize"] = lotSize.ToJson();
            a["ladder"] = oneLadder ? Json(ladder) : Json::array();
            a["lastButOne"] = lastButOne.ToJson();
            a["top"] = top.ToJson();
            a["trapShare"] = Round(Share(traps, entered), 0.001);
            a["fee"] = fee.ToJson();
            a["attempts"] = attempts.ToJson();
            a["searched"] = searched.ToJson();
            a["drawnValue"] = drawn.ToJson(true);
            a["estimate"] = estimate.ToJson();
            a["price"] = price.ToJson();
            a["lotValue"] = lot.ToJson(true);
            a["shownValue"] = shown.ToJson();
            a["payout"] = payout.ToJson();
            a["shopSales"] = shop.ToJson();
            a["net"] = net.ToJson();
            a["moneyLost"] = lostMoney.ToJson();
            a["lostMoneyShare"] = Round(Share(losers, entered), 0.001);
            a["walletAfter"] = walletAfter.ToJson();
            a["gameMinutes"] = minutes.ToJson();
            if (reEntries > 0) {
                Json re;
                re["reentries"] = reEntries;
                re["wonShare"] = Round(Share(reWins, reEntries), 0.001);
                re["net"] = reNet.ToJson();
                re["firstNet"] = reFirst.ToJson();
                const double first = reFirst.Mean();
                // Uses the unrounded means, not the rounded ones just written to the report.
                re["gainRatio"] = first != 0 ? Round(reNet.Mean() / first, 0.001) : 0.0;
                a["reentry"] = std::move(re);
            }
            std::vector<double> wonShares, netMeans, walletMeans;
            for (size_t k = 0; k < sets; ++k) {
                const double size = static_cast<double>(setCount[k]);
                // The won share is over the set's playthroughs, the net over its entrants. A late
                // auction may have no entrant in a set, and its net mean is then 0.
                wonShares.push_back(size > 0 ? setWon[k] / size : 0.0);
                netMeans.push_back(setEntered[k] > 0 ? setNet[k] / setEntered[k] : 0.0);
                double sum = 0;
                for (double v : setWallet[k]) sum += v;
                walletMeans.push_back(setWallet[k].empty() ? 0.0 : sum / static_cast<double>(setWallet[k].size()));
            }
            Json spread;
            spread["wonShare"] = Spread(wonShares, 0.001);
            spread["netMean"] = Spread(netMeans, 1);
            spread["walletAfterMean"] = Spread(walletMeans, 1);
            a["seedSets"] = std::move(spread);
            auctions.push_back(std::move(a));
        }
        s["auctions"] = std::move(auctions);
        styles[StyleName(style)] = std::move(s);
    }
    Json report;
    // The number actually played, which may differ from the number asked for after the even split
    // among styles.
    report["playthroughs"] = results.size();
    report["firstSeed"] = options.firstSeed;
    // The K asked for; a style with fewer playthroughs has its own smaller number in its
    // "seedSets" count.
    report["seedSets"] = std::max(options.seedSets, 1);
    report["adSeconds"] = options.adSeconds;
    report["videoSeconds"] = options.videoSeconds;
    report["styles"] = std::move(styles);
    return report;
}

namespace {

// The plots, made by gnuplot from data files written beside the report.
bool WritePlots(const Json& report, const std::filesystem::path& out, std::string& error) {
    // A bare file name has an empty parent, and "." keeps the paths built below relative to the
    // working folder.
    const std::filesystem::path dir = out.parent_path().empty() ? "." : out.parent_path();
    const std::string stem = out.stem().string();
    // `gp` collects the commands of all the plots into one script, so gnuplot is started once at
    // the end.
    std::ostringstream money, gp;
    std::vector<std::string> names;
    // This order fixes both the columns of the data files and the column numbers in the plot
    // commands, so both must walk the same list.
    for (const auto& [name, s] : report["styles"].items()) names.push_back(name);
    money << "# auction";
    for (const auto& n : names)
        money << " " << n << "_mean " << n << "_p10 " << n << "_p90 " << n << "_setmin " << n << "_setmax";
    // Row 0 is the wallet before the first auction. The starting value fills all five columns of a
    // style, so its band and bars begin as a single point.
    money << "\n0";
    for (const auto& name : names) {
        const double start = report["styles"][name].value("startWallet", 0.0);
        for (int k = 0; k < 5; ++k) money << " " << start;
    }
    money << "\n";
    for (int n = 0; n < kAuctions; ++n) {
        money << n + 1;
        for (const auto& name : names) {
            const Json& a = report["styles"][name]["auctions"][static_cast<size_t>(n)];
            const Json& w = a["walletAfter"];
            const Json& spread = a["seedSets"]["walletAfterMean"];
            // The NaN words keep the row at five columns per style; leaving them out would shift
            // the columns of the styles after it.
            if (w.contains("mean"))
                money << " " << w["mean"].get<double>() << " " << w["p10"].get<double>() << " "
                      << w["p90"].get<double>() << " " << spread["min"].get<double>() << " "
                      << spread["max"].get<double>();
            else
                money << " NaN NaN NaN NaN NaN";
        }
        money << "\n";
    }
    const std::filesystem::path moneyData = dir / (stem + "-money.dat");
    // The comma stores the message and then returns false, as do the other failures in this
    // function.
    if (!files::WriteText(moneyData, money.str())) return error = "cannot write " + moneyData.string(), false;

    // A colour of its own for each style (gnuplot's own list repeats after eight).
    static const char* const kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                                           "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#000000", "#aec7e8"};
    const auto colour = [&](size_t i) { return std::string("rgb '") + kColours[i % std::size(kColours)] + "'"; };
    gp << "set terminal pngcairo size 1400,800 font 'DejaVu Sans,11'\n"
       << "set output '" << (dir / (stem + "-money.png")).string() << "'\n"
       << "set title \"Wallet after each auction over all playthroughs (a stopped one keeps its wallet)\\n"
          "line: mean per style; band: 10th to 90th percentile of seeds; bars: least to most mean of the "
       << report.value("seedSets", 1) << " seed sets\"\n"
       << "set xlabel 'auction'\nset ylabel 'dollars'\nset xtics 1\nset grid\nset key top left\n"
       << "set style fill transparent solid 0.10 noborder\nplot ";
    for (size_t i = 0; i < names.size(); ++i) {
        // Column 1 is the auction and each style owns five: style 0 has its mean in 2, p10 and p90
        // in 3 and 4, and set bounds in 5 and 6; style 1 starts at 7. A sixth figure per style
        // would change this step, the header and both row writers.
        const size_t c = 2 + 5 * i;
        gp << (i ? ", " : "") << "'" << moneyData.string() << "' using 1:" << c + 1 << ":" << c + 2
           << " with filledcurves lc " << colour(i) << " notitle, '' using 1:" << c << ":" << c + 3 << ":" << c + 4
           << " with yerrorlines lw 2 lc " << colour(i) << " title '" << names[i] << "'";
    }
    gp << "\n";

    // The final wallet per style: the spread over seeds (box from the 10th to the 90th percentile,
    // whiskers from the least to the most, the median across) and over the seed sets (the least to
    // the most of their medians, beside it).
    std::ostringstream final;
    final << "# index style min p10 median p90 max setMedianMin setMedianMax\n";
    for (size_t i = 0; i < names.size(); ++i) {
        const Json& s = report["styles"][names[i]];
        const Json& w = s["finalWallet"];
        const Json& sets = s["seedSets"]["finalWalletMedian"];
        final << i + 1 << " " << names[i];
        // The defaults keep the column count fixed even when a figure is absent.
        for (const char* k : {"min", "p10", "median", "p90", "max"}) final << " " << w.value(k, 0.0);
        final << " " << sets.value("min", 0.0) << " " << sets.value("max", 0.0) << "\n";
    }
    const std::filesystem::path finalData = dir / (stem + "-final.dat");
    if (!files::WriteText(finalData, final.str())) return error = "cannot write " + finalData.string(), false;
    // The reset drops the title, ranges and styles of the previous plot. Candlesticks take x, box
    // low, whisker low, whisker high and box high, hence 1:4:3:7:6 over the columns of the header
    // above; the median is a second box of no height, 5:5:5:5.
    gp << "reset\nset terminal pngcairo size 1200,650 font 'DejaVu Sans,11'\n"
       << "set output '" << (dir / (stem + "-final.png")).string() << "'\n"
       << "set title \"Final wallet per style over all playthroughs\\nbox: 10th to 90th percentile of seeds, "
          "line: median, whiskers: least to most; red bar: least to most median of the "
       << report.value("seedSets", 1) << " seed sets\"\n"
       << "set ylabel 'dollars'\nset grid ytics\nset key top left\nset boxwidth 0.4\n"
       << "set xrange [0.3:" << names.size() << ".7]\nset xtics rotate by -30\nset style fill solid 0.3\n"
       << "plot '" << finalData.string()
       << "' using 1:4:3:7:6:xtic(2) with candlesticks whiskerbars lc rgb '#1f77b4' title 'seeds', "
       << "'' using 1:5:5:5:5 with candlesticks lw 2 lc rgb '#000000' notitle, "
       << "'' using ($1+0.3):(($8+$9)/2):8:9 with yerrorbars lw 2 lc rgb '#d62728' pt 0 title 'seed sets'\n";

    // Where the time went: a stacked bar of mean minutes per style.
    std::ostringstream time;
    // The style is column 1 and serves as the tick label; the five parts are columns 2 to 6, in
    // the order the plot command below stacks them.
    time << "# style loading ads bidding collection other\n";
    for (const auto& name : names) {
        const Json& m = report["styles"][name]["minutes"];
        time << name;
        for (const char* part : {"loading", "ads", "bidding", "collection", "other"})
            time << " " << m[part].value("mean", 0.0);
        time << "\n";
    }
    const std::filesystem::path timeData = dir / (stem + "-time.dat");
    if (!files::WriteText(timeData, time.str())) return error = "cannot write " + timeData.string(), false;
    gp << "reset\nset terminal pngcairo size 1200,600 font 'DejaVu Sans,11'\n"
       << "set output '" << (dir / (stem + "-time.png")).string() << "'\n"
       << "set title 'Minutes of a playthrough, mean per style'\nset style data histograms\n"
       << "set style histogram rowstacked\nset style fill solid 0.8 border -1\nset boxwidth 0.7\n"
       << "set ylabel 'minutes'\nset grid ytics\nset key outside right\nset xtics rotate by -30\n"
       << "plot '" << timeData.string() << "' using 2:xtic(1) title 'loading', '' using 3 title 'ads', "
       << "'' using 4 title 'bidding', '' using 5 title 'collection', '' using 6 title 'other'\n";
    // One table image per auction: a row per style.
    for (int n = 0; n < kAuctions; ++n) {
        // The height grows with the rows: 10 styles give 120 + 340 = 460 pixels.
        gp << "reset\nset terminal pngcairo size 1100," << 120 + 34 * names.size() << " font 'DejaVu Sans,12'\n"
           << "set output '" << (dir / (stem + "-auction" + std::to_string(n + 1) + ".png")).string() << "'\n"
           << "unset border\nunset tics\nunset key\nset xrange [0:1]\nset yrange [0:1]\n"
           << "set title 'Auction " << n + 1
           << ": share of all playthroughs that won it; money means over those that entered it (net = payout + "
              "shop sales - price - fee)'\n";
        // `heads`, `xs` and `cells` are matched by position, and the literal 11 in both loops is
        // their length, so a new column must be added in all of these places.
        const char* heads[] = {"style", "won",    "entries/win", "price",        "lot value", "payout",
                               "net",   "lost $", "losing",      "wallet after", "minutes"};
        const double xs[] = {0.01, 0.11, 0.19, 0.29, 0.37, 0.46, 0.55, 0.63, 0.71, 0.79, 0.91};
        // Two spare rows leave room for the heads and the bottom margin. With 10 styles a row is
        // 1/12 high, the heads sit at 11/12, and the styles run from 10/12 down to 1/12.
        const double rowH = 1.0 / static_cast<double>(names.size() + 2);
        for (size_t c = 0; c < 11; ++c)
            gp << "set label '" << heads[c] << "' at " << xs[c] << "," << 1 - rowH << " font ',12:Bold'\n";
        for (size_t r = 0; r < names.size(); ++r) {
            const Json& a = report["styles"][names[r]]["auctions"][static_cast<size_t>(n)];
            // An auction nobody won or entered has an empty object for the figure, shown as "-" so
            // that it is not read as zero dollars.
            auto mean = [&](const char* key) -> std::string {
                const Json& v = a[key];
                return v.contains("mean") ? std::to_string(static_cast<long>(std::lround(v["mean"].get<double>())))
                                          : "-";
            };
            const std::string cells[] = {
                names[r],
                std::to_string(static_cast<int>(std::lround(a["wonShare"].get<double>() * 100))) + " %",
                OneDecimal(a["entriesPerWin"].get<double>()),
                mean("price"),
                mean("lotValue"),
                mean("payout"),
                mean("net"),
                mean("moneyLost"),
                std::to_string(static_cast<int>(std::lround(a["lostMoneyShare"].get<double>() * 100))) + " %",
                mean("walletAfter"),
                a["gameMinutes"].contains("mean") ? OneDecimal(a["gameMinutes"]["mean"].get<double>()) : "-"};
            for (size_t c = 0; c < 11; ++c)
                gp << "set label '" << cells[c] << "' at " << xs[c] << "," << 1 - rowH * static_cast<double>(r + 2)
                   << "\n";
        }
        // gnuplot draws labels only as part of a plot, so an empty one is drawn to bring out the
        // table.
        gp << "plot NaN\n";
    }
    const std::filesystem::path script = dir / (stem + "-plots.gp");
    // Written before gnuplot is started, so the script and its data are there to run by hand if
    // the next step fails.
    if (!files::WriteText(script, gp.str())) return error = "cannot write " + script.string(), false;

    // gnuplot, started with an argument list (never a shell).
    std::string program = "gnuplot";
    // argv needs writable characters, hence named strings and not temporaries; both must live
    // until the spawn call returns. The null pointer ends the list.
    std::string scriptArg = script.string();
    char* argv[] = {program.data(), scriptArg.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number directly, 0 for success.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return error = "gnuplot is not installed (tools/setup.sh installs it); the plot script is " + scriptArg, false;
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status has a meaning only after a normal exit, so that is tested first; a gnuplot
    // ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return error = "gnuplot failed on " + scriptArg, false;
    return true;
}

}  // namespace

// Returns 0 on success and 1 if a file cannot be written, the plots fail or a playthrough had a
// fault. The report is written before the other files, so a later failure leaves it in place.
int RunSimulate(const SimulatedGame& game, const SimulateOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    std::vector<PlaythroughResult> results = RunPlaythroughs(game, options);
    // Both clocks are read before the report is built, so the timings cover the playthroughs
    // alone.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;

    Json report = Report(results, options);
    report["threads"] = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    report["wallSeconds"] = Round(wall, 0.01);
    report["cpuSeconds"] = Round(cpu, 0.01);
    // 12 s of CPU over 1000 playthroughs gives 12 ms. The lower bound of 1 avoids dividing by
    // zero.
    report["cpuMsPerPlaythrough"] = Round(cpu * 1000 / static_cast<double>(std::max<size_t>(1, results.size())), 0.1);
    double load[3] = {0, 0, 0};
    // The call returns how many samples it obtained, and the key is left out unless all three came
    // back. The first is the one-minute average.
    if (getloadavg(load, 3) == 3) report["loadAverage"] = Round(load[0], 0.01);
    long frames = 0;
    for (const auto& r : results) frames += r.frames;
    report["framesPerPlaythrough"] = results.empty() ? 0 : frames / static_cast<long>(results.size());

    std::error_code ec;
    // The error code is there to stop an exception; a folder that could not be made shows up as
    // the failed write just below.
    if (!options.out.parent_path().empty()) std::filesystem::create_directories(options.out.parent_path(), ec);
    if (!files::WriteText(options.out, report.dump(2) + "\n")) {
        std::cerr << "error: cannot write " << options.out << "\n";
        return 1;
    }
    if (!options.replayScript.empty() && !results.empty()) {
        // The heading names the style and seed and gives the command that replays the script.
        std::string text = "# " + std::string(StyleName(results.front().style)) + ", seed " +
                           std::to_string(results.front().seed) + ": shutterbid --headless --seed " +
                           std::to_string(results.front().seed) + " --data-dir EMPTY_DIR --script THIS_FILE\n";
        for (const auto& line : results.front().script) text += line + "\n";
        if (!files::WriteText(options.replayScript, text)) {
            std::cerr << "error: cannot write " << options.replayScript << "\n";
            return 1;
        }
    }
    // Comes after the timing figures are added, because the document is made from the finished
    // report.
    if (!options.economy.empty() && !files::WriteText(options.economy, EconomyMarkdown(report, options.commandLine))) {
        std::cerr << "error: cannot write " << options.economy << "\n";
        return 1;
    }
    std::cout << results.size() << " playthroughs in " << Round(wall, 0.01) << " s (" << Round(cpu, 0.01)
              << " s of CPU) -> " << options.out.string() << "\n";
    for (const auto& [name, s] : report["styles"].items())
        std::cout << "  " << name << ": finished all " << s["finishedAll"] << "/" << s["playthroughs"]
                  << ", final wallet median " << s["finalWallet"].value("median", 0.0) << " (p10 "
                  << s["finalWallet"].value("p10", 0.0) << ", p90 " << s["finalWallet"].value("p90", 0.0)
                  << "), auctions losing money " << s["auctionsLosingMoney"].value("mean", 0.0) << ", entries per win "
                  << s["entriesPerWin"] << ", ads seen " << s["adsSeen"].value("mean", 0.0) << "\n";
    int faults = 0;
    for (const auto& r : results)
        if (r.failed && faults++ < 5)
            std::cerr << "fault: " << StyleName(r.style) << " seed " << r.seed << ": " << r.failure << "\n";
    // Plots come last, so a missing gnuplot costs neither the report nor the summary, though the
    // run still ends with 1.
    if (options.plots) {
        std::string error;
        if (!WritePlots(report, options.out, error)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
    }
    return faults ? 1 : 0;
}

}  // namespace sb::sim
