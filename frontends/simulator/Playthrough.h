// One simulated playthrough: a fresh player's whole game, from the splash to the fifteenth auction,
// played by a style through the automation console's commands on the real game, one engine on the
// calling thread. Every command it gives is recorded as a console script that replays it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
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

enum class Style { Careful, Greedy, Random, Trader };
const char* StyleName(Style style);
bool ParseStyle(const std::string& name, Style& out);

inline constexpr int kAuctions = 15;

struct AuctionRecord {
    bool won = false;
    int attempts = 0;  // entries into the auction scene until it was won (or given up)
    int searched = 0;  // price searches that showed their price (last attempt)
    int lotSize = 0;
    std::vector<int32_t> ladder;  // the bid ladder as the auction scene holds it
    int32_t estimate = 0;         // what the style's searches made of the lot's value (0: no search)
    int32_t fee = 0;              // entry fee paid on the first entry
    int32_t price = 0;            // the winning bid
    int32_t lotValue = 0;         // the items' values as the take-to-inventory cards pay them
    int32_t shownValue = 0;       // the unit value counted on the score panel
    int32_t payout = 0;           // money from the take-to-inventory panel
    int32_t shopSales = 0;        // money from the pawn shop for this lot's kept items
    int32_t walletBefore = 0;
    int32_t walletAfter = 0;  // after the payout and the pawn shop
    double gameSeconds = 0;   // real (unscaled) seconds of play from the start when it ended
};

struct PlaythroughResult {
    Style style = Style::Careful;
    uint64_t seed = 0;
    std::vector<AuctionRecord> auctions = std::vector<AuctionRecord>(kAuctions);
    int finished = 0;       // auctions won, in order
    std::string stoppedBy;  // empty when all were won: why the style could not go on
    int32_t finalWallet = 0;
    std::vector<int32_t> locks;  // "LockAuction0" .. "LockAuction15"
    std::string cards;           // the inventory file's text at the end
    std::vector<std::string> script;
    long frames = 0;
    bool failed = false;  // a command the style expected to work did not (a fault, not a style)
    std::string failure;
};

struct PlayOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;  // empty: in memory; else a fresh folder the caller removes
    bool recordScript = false;
    // Content parsed once for every playthrough that shares it (null: each parses its own).
    std::shared_ptr<ContentStore> content;
};

PlaythroughResult Play(const SimulatedGame& game, const PlayOptions& options, Style style, uint64_t seed);

}  // namespace sb::sim
