// One simulated playthrough: a fresh player's whole game, from the splash to the fifteenth auction,
// played by a style through the automation console's commands on the real game, one engine on the
// calling thread. Every command it gives is recorded as a console script that replays it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sb::sim {

// What the simulator needs of the game, given by the program (front ends never include the game).
struct SimulatedGame {
    std::function<void(Engine&)> registerGame;
    // Starts the game where a player's run starts (the splash scene).
    std::function<bool(Engine&)> start;
    // Clears what the game keeps class-wide (per thread) before a new engine.
    std::function<void()> resetStatics;
};

// The ways of playing. Every style but the oracle sees only what a player sees: the screen, the
// labels of its own searches and its wallet. The oracle reads the lot's true values (the cards'
// worth) before it bids: the yardstick for what information is worth.
enum class Style { Careful, Greedy, Random, Trader, Appraiser, Bidder, Sniper, AdFree, Oracle, Replayer };
inline constexpr Style kAllStyles[] = {Style::Careful, Style::Greedy, Style::Random, Style::Trader, Style::Appraiser,
                                       Style::Bidder,  Style::Sniper, Style::AdFree, Style::Oracle, Style::Replayer};
const char* StyleName(Style style);
bool ParseStyle(const std::string& name, Style& out);

inline constexpr int kAuctions = 15;

// Money in the records and the report is whole dollars in 32-bit signed integers, as the game
// stores it; every sum is taken wide and saturates at the type's bounds.
inline int32_t Saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// One look at the bid button while it was live: the amount asked and whether the style bid.
struct BidWindow {
    int index = 0;  // into the ladder
    int32_t asked = 0;
    int32_t wallet = 0;
    bool bid = false;
};

enum class EntryOutcome { Won, Lost, Passed, OutOfFunds, Fault };
const char* OutcomeName(EntryOutcome outcome);

// One entry into an auction scene: what the style saw and what it decided.
struct EntryRecord {
    bool reentry = false;             // an entry into an auction already won (free, a new lot or the same)
    std::vector<int32_t> ladder;      // the bid ladder of the lot met
    int lotSize = 0;                  // its items
    std::vector<int> searchedItems;   // items whose price popup showed, in that order
    std::vector<int32_t> appraisals;  // the "Approx." each of them showed
    int32_t estimate = 0;             // what the style made of the lot's value (0: nothing to go on)
    int32_t trueValue = 0;            // the lot's true worth (its cards); only the oracle decides on it
    std::vector<BidWindow> windows;   // only with PlayOptions::recordDecisions
    int bids = 0;                     // bids pressed (accepted or refused)
    EntryOutcome outcome = EntryOutcome::Lost;
    // After a win:
    int32_t price = 0;
    int32_t lotValue = 0;    // the items' values as the take-to-inventory cards pay them
    int32_t shownValue = 0;  // the unit value counted on the score panel
    std::vector<int32_t> cardValues;
    int allowed = 0;            // cards the panel lets the player keep
    std::vector<int> kept;      // indices of the cards kept, in the order ticked
    bool betterPayout = false;  // took the payout after the video
    int32_t payout = 0;         // money from the take-to-inventory panel
    int sold = 0;               // kept cards sold in the pawn shop
    int32_t shopSales = 0;      // money those sales brought
};

struct AuctionRecord {
    bool entered = false;
    bool won = false;
    int attempts = 0;  // entries into the auction scene until it was won (or given up), re-entries aside
    int searched = 0;  // price searches that showed their price (the winning or last entry)
    int lotSize = 0;              // of the winning or last entry (each entry's is in `entries`)
    std::vector<int32_t> ladder;  // the bid ladder of the winning or last entry
    int32_t estimate = 0;         // what the style's searches made of the lot's value (0: no search)
    int32_t fee = 0;              // entry fee paid on the first entry
    int32_t price = 0;            // the winning bid
    int32_t lotValue = 0;         // the items' values as the take-to-inventory cards pay them
    int32_t shownValue = 0;       // the unit value counted on the score panel
    int32_t payout = 0;           // money from the take-to-inventory panel
    int32_t shopSales = 0;        // money from the pawn shop for this lot's kept items
    int32_t walletBefore = 0;
    int32_t walletAfter = 0;           // after the payout and the pawn shop
    double gameSeconds = 0;            // real (unscaled) seconds of play from the start when it ended
    std::vector<EntryRecord> entries;  // every entry, the re-entries after the win included
    // payout + shop sales - price - fee of the first win; - fee when it was entered and not won.
    int32_t Net() const;
    // What the re-entries after the win brought (payouts and sales less the prices): nothing was
    // paid to enter them.
    int32_t ReentryNet() const;
    int Reentries() const;
};

// Where a playthrough's time went, in real seconds (the fixed 1/60 s frames it stepped).
struct TimeSplit {
    double loading = 0;     // the loading scene
    double ads = 0;         // a full-screen ad on screen (interstitials, app-open ads, videos)
    double bidding = 0;     // from the opening of the bidding to its end
    double collection = 0;  // from the win to the car leaving: the sale, the count, the panel
    double other = 0;       // menus, hints, the searches and count-down, the inventory, the pawn shop
    double Total() const { return loading + ads + bidding + collection + other; }
};

struct PlaythroughResult {
    Style style = Style::Careful;
    uint64_t seed = 0;
    std::vector<AuctionRecord> auctions = std::vector<AuctionRecord>(kAuctions);
    int finished = 0;       // auctions won, in order
    std::string stoppedBy;  // empty when all were won: why the style could not go on
    // The kind of stop, for the report: "fee" (could not pay an entry fee), "outbid" (three entries
    // went against it), "noLot" (eight entries without a lot worth its bid), "fault"; else empty.
    std::string stopKind;
    int32_t finalWallet = 0;
    std::vector<int32_t> locks;  // "LockAuction0" .. "LockAuction15"
    std::string cards;           // the inventory file's text at the end
    std::vector<std::string> script;
    long frames = 0;
    TimeSplit time;
    int adsSeen = 0;      // full-screen ads that came on screen
    int videosShown = 0;  // rewarded videos the style chose to watch
    bool failed = false;  // a command the style expected to work did not (a fault, not a style)
    std::string failure;
};

struct PlayOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;  // empty: in memory; else a fresh folder the caller removes
    bool recordScript = false;
    // Content parsed once for every playthrough that shares it (null: each parses its own).
    std::shared_ptr<ContentStore> content;
    bool recordDecisions = false;  // keep every bid window the style looked at (tests)
    int auctions = kAuctions;      // play the first this many auctions only
    // How long the sandbox's full-screen ads run before they end by themselves, and how long a
    // rewarded video plays before it pays and closes: a player's time under ads.
    float adSeconds = 5;
    float videoSeconds = 30;
};

PlaythroughResult Play(const SimulatedGame& game, const PlayOptions& options, Style style, uint64_t seed);

}  // namespace sb::sim
