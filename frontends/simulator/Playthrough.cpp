#include "frontends/simulator/Playthrough.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string_view>

#include "frontends/common/Console.h"
#include "platform/engine/Inspect.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/AdServices.h"
#include "platform/storage/MemoryStorage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sb::sim {

const char* StyleName(Style style) {
    switch (style) {
        case Style::Careful:
            return "careful";
        case Style::Greedy:
            return "greedy";
        case Style::Random:
            return "random";
        case Style::Trader:
            return "trader";
        case Style::Appraiser:
            return "appraiser";
        case Style::Bidder:
            return "bidder";
        case Style::Sniper:
            return "sniper";
        case Style::AdFree:
            return "adfree";
        case Style::Oracle:
            return "oracle";
        case Style::Replayer:
            return "replayer";
    }
    return "careful";
}

bool ParseStyle(const std::string& name, Style& out) {
    for (Style s : kAllStyles)
        if (name == StyleName(s)) return out = s, true;
    return false;
}

const char* OutcomeName(EntryOutcome outcome) {
    switch (outcome) {
        case EntryOutcome::Won:
            return "won";
        case EntryOutcome::Lost:
            return "lost";
        case EntryOutcome::Passed:
            return "passed";
        case EntryOutcome::OutOfFunds:
            return "outOfFunds";
        case EntryOutcome::Fault:
            return "fault";
    }
    return "lost";
}

int32_t AuctionRecord::Net() const {
    if (!entered) return 0;
    if (!won) return Saturate(-static_cast<int64_t>(fee));
    return Saturate(static_cast<int64_t>(payout) + shopSales - price - fee);
}

int32_t AuctionRecord::ReentryNet() const {
    int64_t sum = 0;
    for (const auto& e : entries)
        if (e.reentry && e.outcome == EntryOutcome::Won) sum += static_cast<int64_t>(e.payout) + e.shopSales - e.price;
    return Saturate(sum);
}

int AuctionRecord::Reentries() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.reentry; }));
}

namespace {

// What the careful styles expect to get back for a lot, as a multiple of its value: the better
// payout of the take-to-inventory panel (+40 %), the one they take; the plain one (+20 %) for a
// player who never watches a video.
constexpr double kWorthFactor = 1.4;
constexpr double kPlainWorthFactor = 1.2;
// How often a style looks at the screen: every few frames while it bids or searches, as a player
// would; less often while it waits for a panel or a hint (a look is a walk over the scene).
constexpr long kPoll = 6;
constexpr long kWaitPoll = 15;
constexpr double kGiveUpSeconds = 6 * 3600;  // a playthrough this long is a fault of the game
// A style gives up an auction after three entries that went against it — it bid and was outbid,
// or could not pay the bid it wanted — or after eight entries in all. Entries after the first are
// free and each meets a newly drawn lot, so passing a lot it judged not worth the price (a trap)
// is a choice, not a defeat; the cap on all entries ends a search for a lot it never finds.
constexpr int kAttempts = 3;
constexpr int kEntries = 8;
constexpr double kStallSeconds = 90;         // bidding with no bid wanted this long: pass
// Looked at (a cheap inspection) before the press that walks the scene for its button.
constexpr const char* kCollect = "GameController.CollectAllItemsBtn";
constexpr const char* kContinue = "GameController.ContinueBtn";
// Looked at before every step of frames: made once, not for each look.
const std::string kAdShowing = "AdsSandbox.showing";

// A number for the console, as short as it reads ("5", "0.5").
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

class Driver {
public:
    Driver(const SimulatedGame& game, const PlayOptions& options, Style style, uint64_t seed)
        : game(game), options(options), style(style), rng(seed ^ 0x5DEECE66Dull) {
        result.style = style;
        result.seed = seed;
    }

    PlaythroughResult Run() {
        if (game.resetStatics) game.resetStatics();
        Log::SetEcho(false);
        Log::Clear();
        EngineConfig config{options.dataDir, options.contentDir, result.seed, true};
        // The data folder in memory unless the caller names one: no disk, no syncs.
        if (options.dataDir.empty()) config.storage = std::make_shared<MemoryStorage>();
        config.content = options.content;
        engine = std::make_unique<Engine>(config);
        game.registerGame(*engine);
        ConsoleGame consoleGame;
        console = std::make_unique<Console>(*engine, consoleGame, answers);
        console->AddCommand("ads", services::AdsSandboxCommand);
        if (!game.start(*engine)) return Abort("the game did not start");
        PlayAll();
        Finish();
        console.reset();
        engine.reset();
        if (game.resetStatics) game.resetStatics();
        Log::Clear();
        return std::move(result);
    }

private:
    // ---- The console, as the style uses it --------------------------------------------------

    // A command the style relies on; recorded for the replay script. False (and the playthrough
    // marked failed) when the game refused it.
    bool Cmd(const std::string& line) {
        std::string error;
        if (!console->Execute(line, error)) {
            Fail(line + ": " + error);
            return false;
        }
        Record(line);
        AfterAction(line);
        return true;
    }
    // A press that may not be possible yet; only one that happened is recorded.
    bool TryPress(const std::string& binding) {
        std::string error;
        if (!console->Execute("press " + binding, error)) return false;
        Record("press " + binding);
        AfterAction("press " + binding);
        return true;
    }
    void Record(const std::string& line) {
        if (!options.recordScript) return;
        if (pendingFrames > 0) result.script.push_back("frames " + std::to_string(pendingFrames));
        pendingFrames = 0;
        result.script.push_back(line);
    }
    // A player taps at most once a frame, and only what a drawn frame shows: every press is
    // followed by a frame before the style looks again.
    void AfterAction(const std::string& line) {
        if (line.rfind("press ", 0) == 0 || line.rfind("slide ", 0) == 0) Frames(1);
    }
    void Frames(long n) {
        Account(n);
        console->StepFrames(n);
        pendingFrames += n;
        result.frames += n;
    }
    // Books the frames about to be stepped to what the screen shows as they start: an ad over
    // everything, else the loading scene, else the part of the auction the style is in. An ad is
    // counted when it is first seen, so two ads closer together than one look count as one.
    void Account(long n) {
        const double seconds = static_cast<double>(n) / 60.0;
        const ValueRef v = Ref(kAdShowing);
        const std::string* showing = v.As<std::string>();
        if (showing && !showing->empty()) {
            if (!adOnScreen) ++result.adsSeen;
            adOnScreen = true;
            result.time.ads += seconds;
            return;
        }
        adOnScreen = false;
        if (Scene() == "LoadingScene")
            result.time.loading += seconds;
        else if (phase == Phase::Bidding)
            result.time.bidding += seconds;
        else if (phase == Phase::Collection)
            result.time.collection += seconds;
        else
            result.time.other += seconds;
    }
    // Steps until `done` holds, looking every `poll` frames, for at most `seconds`.
    template <class F>
    bool Until(F&& done, double seconds, long poll = kPoll) {
        const long limit = std::lround(seconds * 60.0);
        for (long waited = 0; waited <= limit; waited += poll) {
            if (failed()) return false;
            if (done()) return true;
            Frames(poll);
        }
        return done();
    }
    // Inspection as the console's `get` answers it, for what a style reads once an auction.
    Json Get(const std::string& path) {
        Json out;
        std::string error;
        if (!Inspect(*engine, path, out, error)) return Json();
        return out;
    }
    // The polled reads: the same values as `get` answers, read typed from the field itself (no
    // JSON is made; the path is parsed once, resolved again only when the trees' structure changed).
    ValueRef Ref(const std::string& path) {
        ValueRef out;
        std::string error;
        if (!InspectRef(*engine, path, out, error)) return {};
        return out;
    }
    // The object a field refers to, as its view shows it: none when it is missing or destroyed.
    GameObject* ViewedObject(const std::string& path) {
        const ValueRef v = Ref(path);
        GameObject* o = v ? v.Object() : nullptr;
        return o && !o->IsDestroyed() ? o : nullptr;
    }
    bool Shown(const std::string& path) {
        GameObject* o = ViewedObject(path);
        return o && o->activeInHierarchy();
    }
    // A button's flags as the view shows them (the last button of the object), false without one.
    // Classes are told by name (the same text may sit at different addresses).
    static const Button* ViewedButton(const GameObject* o) {
        const Button* found = nullptr;
        if (o)
            for (const auto& c : o->Components())
                if (std::string_view(c->TypeName()) == Button::kTypeName) found = static_cast<const Button*>(c.get());
        return found;
    }
    bool ButtonEnabled(const std::string& path) {
        const Button* b = ViewedButton(ViewedObject(path));
        return b && b->enabled;
    }
    std::string LabelText(const std::string& path) {
        std::string text;
        if (GameObject* o = ViewedObject(path))
            for (const auto& c : o->Components())
                if (std::string_view(c->TypeName()) == Text::kTypeName) text = static_cast<const Text*>(c.get())->text;
        return text;
    }
    int32_t Int(const std::string& path) {
        const ValueRef v = Ref(path);
        if (const int32_t* i = v.As<int32_t>()) return *i;
        if (!v) return 0;
        const Json j = v.ToJson();
        return j.is_number_integer() ? j.get<int32_t>() : 0;
    }
    bool Flag(const std::string& path) {
        const ValueRef v = Ref(path);
        if (const bool* b = v.As<bool>()) return *b;
        return v && v.ToJson() == true;
    }
    // Whether a list field holds anything (false when it is no list).
    bool NonEmptyList(const std::string& path) {
        const ValueRef v = Ref(path);
        ValueRef first;
        return v && v.ops->element(v.ptr, 0, first);
    }
    bool NoAdShowing() {
        const ValueRef v = Ref(kAdShowing);
        if (const std::string* s = v.As<std::string>()) return s->empty();
        return v && v.ToJson() == Json("");
    }
    int32_t Pref(const std::string& key) { return engine->prefs.GetInt(key); }
    int32_t Wallet() { return Pref("TotalAmount"); }
    const std::string& Scene() const { return engine->ActiveSceneName(); }
    bool Reach(const std::string& scene, double seconds = 20) {
        if (!Until([&] { return Scene() == scene; }, seconds, 6)) return Fail("did not reach " + scene);
        Frames(1);  // the scene's first frame: its controllers start
        // A full-screen ad holds the game until it has closed; the player acts after it, at its
        // next look (the game resumes a frame after the ad's close).
        if (!Until([&] { return NoAdShowing() && !engine->applicationPaused(); }, AdLimit()))
            return Fail("a full-screen ad stayed over " + scene);
        return true;
    }
    bool Fail(const std::string& why) {
        if (!result.failed) {
            result.failed = true;
            result.failure = why + " (in " + Scene() + ", frame " + std::to_string(result.frames) + ")";
        }
        return false;
    }
    PlaythroughResult Abort(const std::string& why) {
        Fail(why);
        return std::move(result);
    }
    double AdLimit() const { return std::max(options.adSeconds, options.videoSeconds) + 10.0; }
    bool failed() const { return result.failed || result.frames > std::lround(kGiveUpSeconds * 60); }
    uint32_t Draw(uint32_t below) { return below == 0 ? 0 : static_cast<uint32_t>(rng() % below); }

    // ---- The whole game ----------------------------------------------------------------------

    void PlayAll() {
        // The sandbox's full-screen ads end by themselves and rewarded ones pay, after the time a
        // player sits through them.
        for (const std::string& line :
             {std::string("net lan"), "ads showSeconds " + Number(options.adSeconds),
              "ads rewardSeconds " + Number(options.videoSeconds), std::string("ads end completed")})
            if (!Cmd(line)) return;
        // A new player: the consent form, the welcome and its starting money, the play button.
        if (!Until([&] { return TryPress("AdsSandbox.Consent"); }, 15)) return void(Fail("no consent form"));
        if (!Reach("MainMenu")) return;
        if (!Until([&] { return TryPress("MainMenu.OkBtnPress"); }, 40, kWaitPoll)) return void(Fail("no welcome"));
        if (!Cmd("press MainMenu.PlayBtn") || !Reach("SelectionScene")) return;

        const int auctions = std::clamp(options.auctions, 0, kAuctions);
        for (int n = 0; n < auctions; ++n) {
            AuctionRecord& rec = result.auctions[static_cast<size_t>(n)];
            rec.walletBefore = Wallet();
            EntryOutcome outcome = EntryOutcome::Lost;
            int defeats = 0;
            while (outcome != EntryOutcome::Won && defeats < kAttempts && rec.attempts < kEntries && !failed()) {
                if (!EnterAuction(n, rec)) return;
                rec.entered = true;
                ++rec.attempts;
                rec.entries.emplace_back();
                outcome = PlayEntry(rec, rec.entries.back());
                if (outcome == EntryOutcome::Fault) return;
                const EntryRecord& e = rec.entries.back();
                if (outcome == EntryOutcome::OutOfFunds || (outcome == EntryOutcome::Lost && e.bids > 0)) ++defeats;
            }
            if (outcome != EntryOutcome::Won) {
                if (failed()) return;  // a fault, told as one when the playthrough ends
                if (result.stoppedBy.empty()) {
                    result.stopKind = defeats >= kAttempts ? "outbid" : "noLot";
                    result.stoppedBy = "auction " + std::to_string(n + 1) + ": not won in " +
                                       std::to_string(rec.attempts) + " entries (" + std::to_string(defeats) +
                                       " outbid or short of money)";
                }
                return;
            }
            const EntryRecord& win = rec.entries.back();
            rec.won = true;
            rec.price = win.price;
            rec.lotValue = win.lotValue;
            rec.shownValue = win.shownValue;
            rec.payout = win.payout;
            rec.shopSales = win.shopSales;
            rec.walletAfter = Wallet();
            rec.gameSeconds = engine->realtime;
            result.finished = n + 1;
            // The replayer enters every auction it won once more, free of charge, before it
            // goes on: what a won auction is worth a second time.
            if (style == Style::Replayer) {
                if (!EnterAuction(n, rec)) return;
                rec.entries.emplace_back();
                rec.entries.back().reentry = true;
                if (PlayEntry(rec, rec.entries.back()) == EntryOutcome::Fault) return;
            }
        }
    }

    // One entry into the auction scene, played to the selection screen again.
    EntryOutcome PlayEntry(AuctionRecord& rec, EntryRecord& entry) {
        const int n = LevelOf(rec);
        EntryOutcome outcome = PlayAuction(n, rec, entry);
        entry.outcome = outcome;
        phase = Phase::Other;
        switch (outcome) {
            case EntryOutcome::Won:
                return AfterAuction(entry) ? outcome : EntryOutcome::Fault;
            case EntryOutcome::Lost:
                return BackToSelection() ? outcome : EntryOutcome::Fault;
            case EntryOutcome::Passed:
            case EntryOutcome::OutOfFunds:
                return Reach("SelectionScene") ? outcome : EntryOutcome::Fault;
            case EntryOutcome::Fault:
                break;
        }
        return EntryOutcome::Fault;
    }

    bool EnterAuction(int n, AuctionRecord& rec) {
        if (Scene() != "SelectionScene" && !Reach("SelectionScene")) return false;
        Frames(1);  // the selection screen has started
        const std::string index = std::to_string(n);
        if (Pref("ButtonStatesCheck" + index) == 0) {
            rec.fee = Int("SelectionScene.LevelAmount[" + index + "]");
            if (Wallet() < rec.fee) {
                result.stopKind = "fee";
                result.stoppedBy = "auction " + std::to_string(n + 1) + ": the entry fee $" + std::to_string(rec.fee) +
                                   " is more than the wallet $" + std::to_string(Wallet());
                return false;
            }
        }
        return Cmd("press SelectionScene.LevelBtnPress " + index) && Reach("GamePlay" + std::to_string(n + 1));
    }

    bool BackToSelection() {
        if (Scene() == "SelectionScene") return true;
        // The inventory's hint covers the settings button until its OK is pressed, as a player does.
        if (!Until([&] { return TryPress("SettingPopup.settingPanelOpen") || (TryPress("InventoryData.OkBtnPress"), false); },
                   10))
            return Fail("no settings button");
        return Cmd("press SettingPopup.SelectionBtn") && Reach("SelectionScene");
    }

    // ---- One auction -------------------------------------------------------------------------

    // The items this style searches, in the order it taps them.
    std::vector<int> SearchPlan(int items) {
        std::vector<int> order(static_cast<size_t>(items));
        std::iota(order.begin(), order.end(), 0);
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[Draw(static_cast<uint32_t>(i))]);
        switch (style) {
            case Style::Greedy:
            case Style::Bidder:
            case Style::Oracle:
                order.clear();
                break;
            case Style::Random:
                order.resize(Draw(3));
                break;
            case Style::Careful:
            case Style::Trader:
            case Style::Appraiser:
            case Style::Sniper:
            case Style::AdFree:
            case Style::Replayer:
                break;
        }
        return order;
    }

    // What the style makes of the lot from the appraisals it saw: most styles take their mean
    // for every item; the appraiser counts what it saw as seen and values each item it did not
    // see at the lower median of those it saw, so that one rare find is not taken for the lot.
    int32_t Estimate(const std::vector<int32_t>& seen, int items) const {
        if (seen.empty()) return 0;
        const int64_t count = static_cast<int64_t>(seen.size());
        int64_t sum = 0;
        for (int32_t v : seen) sum += v;
        if (style != Style::Appraiser) return Saturate(sum * items / count);
        std::vector<int32_t> sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        const int64_t lowerMedian = sorted[(sorted.size() - 1) / 2];
        return Saturate(sum + std::max<int64_t>(0, items - count) * lowerMedian);
    }

    // Whether the style bids the asked amount (ladder index `index` of `size`).
    bool WantsBid(int32_t asked, int index, int size, const EntryRecord& entry) {
        const auto below = [&](int64_t value, double factor) {
            return asked <= Wallet() && asked < Saturate(std::llround(static_cast<double>(value) * factor));
        };
        switch (style) {
            case Style::Greedy:
            case Style::Bidder:
                return true;
            case Style::Random:
                return Draw(2) == 0;
            case Style::Careful:
            case Style::Trader:
            case Style::Appraiser:
            case Style::Replayer:
                return below(entry.estimate, kWorthFactor);
            case Style::AdFree:
                return below(entry.estimate, kPlainWorthFactor);
            case Style::Sniper:
                // Lets the customers bid the ladder up and comes in only at an amount that wins.
                return index >= size - 2 && below(entry.estimate, kWorthFactor);
            case Style::Oracle:
                return below(entry.trueValue, kWorthFactor);
        }
        return false;
    }

    static int32_t ParseApprox(const std::string& text) {
        int64_t v = 0;
        bool any = false;
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                v = v * 10 + (c - '0');
                any = true;
                if (v > INT32_MAX) return INT32_MAX;
            } else if (any) {
                break;
            }
        }
        return static_cast<int32_t>(v);
    }

    EntryOutcome PlayAuction(int n, AuctionRecord& rec, EntryRecord& entry) {
        const Json ladderJson = Get("GameController.BidingAmount");
        const Json items = Get("GameController.bidItems");
        if (!ladderJson.is_array() || ladderJson.empty() || !items.is_array())
            return Fail("no auction"), EntryOutcome::Fault;
        const std::vector<int32_t> ladder = ladderJson.get<std::vector<int32_t>>();
        const int L = static_cast<int>(ladder.size());
        lotSize = static_cast<int>(items.size());
        entry.ladder = ladder;
        entry.lotSize = lotSize;
        if (!entry.reentry) rec.ladder = ladder, rec.lotSize = lotSize;
        const bool tutorial = Pref("TutorialIndication") == 0;
        if (tutorial && !Until([&] { return TryPress("GameController.OkBtnPress"); }, 40, kWaitPoll))
            return Fail("no first hint"), EntryOutcome::Fault;
        // What the cards of the lot will pay, read before anything is shown: the oracle bids on it;
        // for the others it is only measured (how the drawn lots vary), never looked at.
        {
            int64_t sum = 0;
            for (int i = 0; i < lotSize; ++i) sum += Int("CardsStatus[" + std::to_string(i) + "].CardAmount");
            entry.trueValue = Saturate(sum);
        }

        // The searches, while the count-down runs: tap an item, wait for its price popup.
        std::vector<int> plan = SearchPlan(lotSize);
        // The first auction's count-down waits for a search: every style makes one there.
        if (tutorial && plan.empty()) plan.push_back(0);
        size_t next = 0;
        int pending = -1;
        const bool searchedOk = Until(
            [&] {
                if (Flag("GameController.BiddingStart")) return true;
                const std::string at = "[" + std::to_string(pending) + "]";
                if (pending >= 0 && Shown("GameController.BidItemPopups" + at)) {
                    entry.searchedItems.push_back(pending);
                    entry.appraisals.push_back(ViewedObject("GameController.bidItemsPrices" + at)
                                                   ? ParseApprox(LabelText("GameController.bidItemsPrices" + at))
                                                   : 0);
                    pending = -1;
                }
                // The items take taps only while the count-down runs and between searches.
                if (pending < 0 && next < plan.size() &&
                    ButtonEnabled("GameController.bidItems[" + std::to_string(plan[next]) + "]") &&
                    TryPress("GameController.SearchPrice " + std::to_string(plan[next])))
                    pending = plan[next++];
                return false;
            },
            60, 2);
        if (!searchedOk) return Fail("the bidding did not open"), EntryOutcome::Fault;
        entry.estimate = Estimate(entry.appraisals, lotSize);
        if (!entry.reentry) rec.searched = static_cast<int>(entry.searchedItems.size()), rec.estimate = entry.estimate;

        // The bidding: look at the bid button every few frames; a new window is a new decision.
        phase = Phase::Bidding;
        bool wasLive = false, wants = false;
        double lastChange = engine->realtime;
        int lastIndex = -1;
        const auto pass = [&](EntryOutcome why) {
            return Until([&] { return TryPress("GameController.BidPassButton"); }, 10) ? why : EntryOutcome::Fault;
        };
        while (!failed()) {
            const int index = Int("GameController.BidAmountIncrease");
            if (index >= L) return EntryOutcome::Lost;  // a customer took the last amount
            if (index < 0) return Fail("a ladder index below 0"), EntryOutcome::Fault;
            if (index != lastIndex) lastIndex = index, lastChange = engine->realtime;
            GameObject* bidObject = ViewedObject("GameController.bidButton");
            // Refused for want of money: the style passes.
            if (!bidObject || !bidObject->activeInHierarchy()) return pass(EntryOutcome::OutOfFunds);
            const Button* bid = ViewedButton(bidObject);
            const bool live = bid && bid->interactable && bid->enabled;
            const int32_t asked = ladder[static_cast<size_t>(index)];
            if (live && !wasLive && options.recordDecisions) entry.windows.push_back({index, asked, Wallet(), false});
            if (live && (!wasLive || style != Style::Random)) wants = WantsBid(asked, index, L, entry);
            wasLive = live;
            if (live && wants && TryPress("GameController.BidBtnPress")) {
                ++entry.bids;
                if (options.recordDecisions && !entry.windows.empty()) entry.windows.back().bid = true;
                lastChange = engine->realtime;
                wasLive = false;
                if (Wallet() >= asked && index >= L - 2) break;  // this bid wins
            }
            if (engine->realtime - lastChange > kStallSeconds) return pass(EntryOutcome::Passed);
            Frames(kPoll);
        }
        if (failed()) return EntryOutcome::Fault;

        // Sold: the closing calls, the payment, the count (skipped), the score panel.
        phase = Phase::Collection;
        if (tutorial && !Until([&] { return TryPress("GameController.OkBtn3Press"); }, 60, kWaitPoll))
            return Fail("no third hint"), EntryOutcome::Fault;
        if (!Until([&] { return Shown(kCollect) && TryPress("GameController.CollectAllItemBtnPress"); }, 60, kWaitPoll))
            return Fail("no collect button"), EntryOutcome::Fault;
        entry.price = Int("GameController.LastBidNumber");
        TryPress("GameController.SkipBtnPress");
        if (!Until([&] { return Shown(kContinue) && TryPress("GameController.ContinueBtnPress"); }, 60, kWaitPoll))
            return Fail("no continue button"), EntryOutcome::Fault;
        entry.shownValue = Int("GameController.totalUnitValue");
        if (tutorial && !Until([&] { return TryPress("GameController.OkBtn2Press"); }, 60, kWaitPoll))
            return Fail("no second hint"), EntryOutcome::Fault;
        return TakeToInventory(n, entry) ? EntryOutcome::Won : EntryOutcome::Fault;
    }

    // Which cards to keep, by index: the trader keeps the dearest the panel allows.
    // The random style keeps a few cards at random and leaves them in the inventory.
    std::vector<int> Keep(const std::vector<int32_t>& values, int allowed) {
        std::vector<int> keep;
        if (style == Style::Random) {
            const uint32_t count = Draw(static_cast<uint32_t>(std::max(allowed, 0)) + 1);
            for (uint32_t i = 0; i < count && !values.empty(); ++i) {
                const int pick = static_cast<int>(Draw(static_cast<uint32_t>(values.size())));
                if (std::find(keep.begin(), keep.end(), pick) == keep.end()) keep.push_back(pick);
            }
            return keep;
        }
        if (style != Style::Trader) return keep;
        std::vector<int> order(values.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return values[static_cast<size_t>(a)] > values[static_cast<size_t>(b)]; });
        for (int i : order)
            if (static_cast<int>(keep.size()) < allowed) keep.push_back(i);
        return keep;
    }

    bool BetterPayout() {
        switch (style) {
            case Style::Greedy:
            case Style::AdFree:
                return false;
            case Style::Random:
                return Draw(2) == 0;
            case Style::Careful:
            case Style::Trader:
            case Style::Appraiser:
            case Style::Bidder:
            case Style::Sniper:
            case Style::Oracle:
            case Style::Replayer:
                return true;
        }
        return false;
    }

    bool TakeToInventory(int n, EntryRecord& entry) {
        std::vector<int32_t> values;
        int64_t sum = 0;
        for (int i = 0; i < lotSize; ++i) {
            values.push_back(Int("CardsStatus[" + std::to_string(i) + "].CardAmount"));
            sum += values.back();
        }
        entry.cardValues = values;
        entry.lotValue = Saturate(sum);
        entry.allowed = Int("TakeItemsToInventary.SelectItemTotal");
        for (int i : Keep(values, entry.allowed)) {
            if (!Cmd("press TakeItemsToInventary.CollectCards " + std::to_string(i))) return false;
            entry.kept.push_back(i);
        }
        kept = Int("TakeItemsToInventary.SelectItemCounter");
        if (!Cmd("press TakeItemsToInventary.TakeInventoryBtn")) return false;
        const int32_t before = Wallet();
        entry.betterPayout = BetterPayout() && TryPress("RewardedVideoScript.VideoAdForProfit");
        if (entry.betterPayout) ++result.videosShown;
        if (!entry.betterPayout && !Cmd("press TakeItemsToInventary.BadProfitBtn")) return false;
        // Paid two seconds after the choice (the better one a frame after the video).
        const std::string scene = "GamePlay" + std::to_string(n + 1);
        if (!Until([&] { return Wallet() != before || Scene() != scene; }, AdLimit())) return Fail("no payout");
        entry.payout = Saturate(static_cast<int64_t>(Wallet()) - before);
        return Until([&] { return Scene() == "Inventory" || Scene() == "SelectionScene"; }, 30, kWaitPoll) ||
               Fail("the car did not leave");
    }
    int LevelOf(const AuctionRecord& rec) const { return static_cast<int>(&rec - result.auctions.data()); }

    // After the collection: the trader sells what it kept in the pawn shop at the top of the
    // slider; everyone ends on the selection screen.
    bool AfterAuction(EntryRecord& entry) {
        if (!Reach(Scene())) return false;
        if (Scene() == "Inventory") {
            if (style == Style::Trader && kept > 0) {
                if (Pref("InventoryHint") == 0 &&
                    !Until([&] { return TryPress("InventoryData.OkBtnPress"); }, 40, kWaitPoll))
                    return Fail("no inventory hint");
                if (!Until([&] { return TryPress("InventoryData.PawnshopBtnPress"); }, 10))
                    return Fail("no pawn shop button");
                if (!Reach("PawnShop")) return false;
                if (!SellEverything(entry)) return false;
            }
        }
        return BackToSelection();
    }

    bool SellEverything(EntryRecord& entry) {
        Frames(1);
        if (Pref("PawnShopSlotHint") == 0 && !Until([&] { return TryPress("PawnShop.OkBtnPress"); }, 40, kWaitPoll))
            return Fail("no pawn shop hint");
        int64_t sales = 0;
        for (int guard = 0; guard < 64; ++guard) {
            if (!NonEmptyList("CardManager.cardsList")) break;
            if (!TryPress("PawnShop.AddOfferBtn") &&
                (!Cmd("press PawnShop.SlotAdd") || !Cmd("press PawnShop.AddOfferBtn")))
                return false;
            if (!Cmd("press PawnShop.RemoveFromInventory")) return false;
            Frames(1);
            if (Pref("PawnShopSlot2Hint") == 0 &&
                !Until([&] { return TryPress("PawnShop.OkBtn2Press"); }, 40, kWaitPoll))
                return Fail("no pricing hint");
            if (!Cmd("slide PawnShop.OnSliderValueChanged 2000000000") || !Cmd("press PawnShop.PriceDoneBtn") ||
                !Cmd("press PawnShop.CheckOrderBtn"))
                return false;
            const int32_t before = Wallet();
            if (!Cmd("press PawnShop.AcceptOffer")) return false;
            sales += static_cast<int64_t>(Wallet()) - before;
            ++entry.sold;
            entry.shopSales = Saturate(sales);
            if (!Until([&] { return !Shown("PawnShop.OfferPanal"); }, 5)) return Fail("the offer panel stayed");
            if (Pref("PawnShopSlot3Hint") == 0 &&
                !Until([&] { return TryPress("PawnShop.OkBtn3Press"); }, 40, kWaitPoll))
                return Fail("no sale hint");
        }
        return true;
    }

    void Finish() {
        if (!pendingFrames) Frames(1);
        if (options.recordScript && pendingFrames > 0)
            result.script.push_back("frames " + std::to_string(pendingFrames));
        pendingFrames = 0;
        result.finalWallet = Wallet();
        result.locks.clear();
        for (int k = 0; k <= kAuctions; ++k) result.locks.push_back(Pref("LockAuction" + std::to_string(k)));
        result.cards = engine->data.Read("cardsData.json").value_or("");
        if (result.failed && result.stoppedBy.empty()) {
            result.stoppedBy = "fault: " + result.failure;
            result.stopKind = "fault";
        }
    }

    enum class Phase { Other, Bidding, Collection };

    const SimulatedGame& game;
    const PlayOptions& options;
    Style style;
    std::mt19937_64 rng;
    PlaythroughResult result;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Console> console;
    std::ostringstream answers;
    long pendingFrames = 0;
    int kept = 0;
    int lotSize = 0;  // of the auction being played
    Phase phase = Phase::Other;
    bool adOnScreen = false;
};

}  // namespace

PlaythroughResult Play(const SimulatedGame& game, const PlayOptions& options, Style style, uint64_t seed) {
    return Driver(game, options, style, seed).Run();
}

}  // namespace sb::sim
