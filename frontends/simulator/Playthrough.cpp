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
    }
    return "careful";
}

bool ParseStyle(const std::string& name, Style& out) {
    for (Style s : {Style::Careful, Style::Greedy, Style::Random, Style::Trader})
        if (name == StyleName(s)) return out = s, true;
    return false;
}

namespace {

// What the careful styles expect to get back for a lot, as a multiple of its value: the better
// payout of the take-to-inventory panel (+40 %), the one they take.
constexpr double kWorthFactor = 1.4;
// How often a style looks at the screen: every few frames while it bids or searches, as a player
// would; less often while it waits for a panel or a hint (a look is a walk over the scene).
constexpr long kPoll = 6;
constexpr long kWaitPoll = 15;
constexpr double kGiveUpSeconds = 4 * 3600;  // a playthrough this long is a fault of the game
constexpr int kAttempts = 3;                 // entries into one auction before a style gives up
constexpr double kStallSeconds = 90;         // bidding with no bid wanted this long: pass
// Looked at (a cheap inspection) before the press that walks the scene for its button.
constexpr const char* kCollect = "GameController.CollectAllItemsBtn";
constexpr const char* kContinue = "GameController.ContinueBtn";

enum class Outcome { Won, Lost, Passed, Fault };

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
        console->StepFrames(n);
        pendingFrames += n;
        result.frames += n;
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
        const ValueRef v = Ref("AdsSandbox.showing");
        if (const std::string* s = v.As<std::string>()) return s->empty();
        return v && v.ToJson() == Json("");
    }
    int32_t Pref(const std::string& key) { return engine->prefs.GetInt(key); }
    int32_t Wallet() { return Pref("TotalAmount"); }
    const std::string& Scene() const { return engine->ActiveSceneName(); }
    bool Reach(const std::string& scene, double seconds = 20) {
        if (!Until([&] { return Scene() == scene; }, seconds, 6)) return Fail("did not reach " + scene);
        Frames(1);  // the scene's first frame: its controllers start
        // A full-screen ad holds the game until it has closed; the player acts after it.
        if (!Until([&] { return NoAdShowing(); }, 10, 1)) return Fail("a full-screen ad stayed over " + scene);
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
    bool failed() const { return result.failed || result.frames > std::lround(kGiveUpSeconds * 60); }
    uint32_t Draw(uint32_t below) { return below == 0 ? 0 : static_cast<uint32_t>(rng() % below); }

    // ---- The whole game ----------------------------------------------------------------------

    void PlayAll() {
        // The sandbox's full-screen ads end by themselves at once and rewarded ones pay.
        for (const char* line : {"net lan", "ads showSeconds 0", "ads rewardSeconds 0", "ads end completed"})
            if (!Cmd(line)) return;
        // A new player: the consent form, the welcome and its starting money, the play button.
        if (!Until([&] { return TryPress("AdsSandbox.Consent"); }, 15)) return void(Fail("no consent form"));
        if (!Reach("MainMenu")) return;
        if (!Until([&] { return TryPress("MainMenu.OkBtnPress"); }, 40, kWaitPoll)) return void(Fail("no welcome"));
        if (!Cmd("press MainMenu.PlayBtn") || !Reach("SelectionScene")) return;

        for (int n = 0; n < kAuctions; ++n) {
            AuctionRecord& rec = result.auctions[static_cast<size_t>(n)];
            rec.walletBefore = Wallet();
            Outcome outcome = Outcome::Lost;
            while (outcome != Outcome::Won && rec.attempts < kAttempts && !failed()) {
                if (!EnterAuction(n, rec)) return;
                ++rec.attempts;
                outcome = PlayAuction(n, rec);
                if (outcome == Outcome::Fault) return;
                if (outcome == Outcome::Passed && !Reach("SelectionScene")) return;
                if (outcome == Outcome::Lost && !BackToSelection()) return;
            }
            if (outcome != Outcome::Won) {
                if (result.stoppedBy.empty())
                    result.stoppedBy =
                        "auction " + std::to_string(n + 1) + ": not won in " + std::to_string(kAttempts) + " entries";
                return;
            }
            if (!AfterAuction(rec)) return;
            rec.won = true;
            rec.walletAfter = Wallet();
            rec.gameSeconds = engine->realtime;
            result.finished = n + 1;
        }
    }

    bool EnterAuction(int n, AuctionRecord& rec) {
        if (Scene() != "SelectionScene" && !Reach("SelectionScene")) return false;
        Frames(1);  // the selection screen has started
        const std::string index = std::to_string(n);
        if (Pref("ButtonStatesCheck" + index) == 0) {
            rec.fee = Int("SelectionScene.LevelAmount[" + index + "]");
            if (Wallet() < rec.fee) {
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
    std::vector<int> SearchPlan(int lotSize) {
        std::vector<int> order(static_cast<size_t>(lotSize));
        std::iota(order.begin(), order.end(), 0);
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[Draw(static_cast<uint32_t>(i))]);
        switch (style) {
            case Style::Greedy:
                order.clear();
                break;
            case Style::Random:
                order.resize(Draw(3));
                break;
            case Style::Careful:
            case Style::Trader:
                break;
        }
        return order;
    }

    bool WantsBid(int32_t asked, int32_t estimate) {
        switch (style) {
            case Style::Greedy:
                return true;
            case Style::Random:
                return Draw(2) == 0;
            case Style::Careful:
            case Style::Trader:
                return asked <= Wallet() && asked < static_cast<int32_t>(std::lround(estimate * kWorthFactor));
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

    Outcome PlayAuction(int n, AuctionRecord& rec) {
        const Json ladderJson = Get("GameController.BidingAmount");
        const Json items = Get("GameController.bidItems");
        if (!ladderJson.is_array() || ladderJson.empty() || !items.is_array())
            return Fail("no auction"), Outcome::Fault;
        const std::vector<int32_t> ladder = ladderJson.get<std::vector<int32_t>>();
        rec.ladder = ladder;
        const int L = static_cast<int>(ladder.size());
        rec.lotSize = static_cast<int>(items.size());
        const bool tutorial = Pref("TutorialIndication") == 0;
        if (tutorial && !Until([&] { return TryPress("GameController.OkBtnPress"); }, 40, kWaitPoll))
            return Fail("no first hint"), Outcome::Fault;

        // The searches, while the count-down runs: tap an item, wait for its price popup.
        std::vector<int> plan = SearchPlan(rec.lotSize);
        // The first auction's count-down waits for a search: every style makes one there.
        if (tutorial && plan.empty()) plan.push_back(0);
        size_t next = 0;
        int pending = -1;
        int64_t seen = 0;
        rec.searched = 0;
        const bool searchedOk = Until(
            [&] {
                if (Flag("GameController.BiddingStart")) return true;
                const std::string at = "[" + std::to_string(pending) + "]";
                if (pending >= 0 && Shown("GameController.BidItemPopups" + at)) {
                    if (ViewedObject("GameController.bidItemsPrices" + at))
                        seen += ParseApprox(LabelText("GameController.bidItemsPrices" + at));
                    ++rec.searched;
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
        if (!searchedOk) return Fail("the bidding did not open"), Outcome::Fault;
        rec.estimate = rec.searched > 0 ? static_cast<int32_t>(seen * rec.lotSize / rec.searched) : 0;

        // The bidding: look at the bid button every few frames; a new window is a new decision.
        bool wasLive = false, wants = false;
        double lastChange = engine->realtime;
        int lastIndex = -1;
        while (!failed()) {
            const int index = Int("GameController.BidAmountIncrease");
            if (index >= L) return Outcome::Lost;  // a customer took the last amount
            if (index != lastIndex) lastIndex = index, lastChange = engine->realtime;
            GameObject* bidObject = ViewedObject("GameController.bidButton");
            if (!bidObject || !bidObject->activeInHierarchy()) {  // refused for want of money: the style passes
                return Until([&] { return TryPress("GameController.BidPassButton"); }, 10) ? Outcome::Passed
                                                                                           : Outcome::Fault;
            }
            const Button* bid = ViewedButton(bidObject);
            const bool live = bid && bid->interactable && bid->enabled;
            if (live && (!wasLive || style != Style::Random))
                wants = WantsBid(ladder[static_cast<size_t>(index)], rec.estimate);
            wasLive = live;
            if (live && wants && TryPress("GameController.BidBtnPress")) {
                lastChange = engine->realtime;
                wasLive = false;
                if (Wallet() >= ladder[static_cast<size_t>(index)] && index >= L - 2) break;  // this bid wins
            }
            if (engine->realtime - lastChange > kStallSeconds) {
                return Until([&] { return TryPress("GameController.BidPassButton"); }, 10) ? Outcome::Passed
                                                                                           : Outcome::Fault;
            }
            Frames(kPoll);
        }
        if (failed()) return Outcome::Fault;

        // Sold: the closing calls, the payment, the count (skipped), the score panel.
        if (tutorial && !Until([&] { return TryPress("GameController.OkBtn3Press"); }, 60, kWaitPoll))
            return Fail("no third hint"), Outcome::Fault;
        if (!Until([&] { return Shown(kCollect) && TryPress("GameController.CollectAllItemBtnPress"); }, 60, kWaitPoll))
            return Fail("no collect button"), Outcome::Fault;
        rec.price = Int("GameController.LastBidNumber");
        TryPress("GameController.SkipBtnPress");
        if (!Until([&] { return Shown(kContinue) && TryPress("GameController.ContinueBtnPress"); }, 60, kWaitPoll))
            return Fail("no continue button"), Outcome::Fault;
        rec.shownValue = Int("GameController.totalUnitValue");
        if (tutorial && !Until([&] { return TryPress("GameController.OkBtn2Press"); }, 60, kWaitPoll))
            return Fail("no second hint"), Outcome::Fault;
        (void)n;
        return TakeToInventory(rec) ? Outcome::Won : Outcome::Fault;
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
                return false;
            case Style::Random:
                return Draw(2) == 0;
            case Style::Careful:
            case Style::Trader:
                return true;
        }
        return false;
    }

    bool TakeToInventory(AuctionRecord& rec) {
        std::vector<int32_t> values;
        for (int i = 0; i < rec.lotSize; ++i)
            values.push_back(Int("CardsStatus[" + std::to_string(i) + "].CardAmount"));
        rec.lotValue = std::accumulate(values.begin(), values.end(), 0);
        for (int i : Keep(values, Int("TakeItemsToInventary.SelectItemTotal")))
            if (!Cmd("press TakeItemsToInventary.CollectCards " + std::to_string(i))) return false;
        kept = Int("TakeItemsToInventary.SelectItemCounter");
        if (!Cmd("press TakeItemsToInventary.TakeInventoryBtn")) return false;
        const int32_t before = Wallet();
        const bool better = BetterPayout() && TryPress("RewardedVideoScript.VideoAdForProfit");
        if (!better && !Cmd("press TakeItemsToInventary.BadProfitBtn")) return false;
        // Paid two seconds after the choice (the better one a frame after the video).
        if (!Until([&] { return Wallet() != before || Scene() != "GamePlay" + std::to_string(levelOf(rec) + 1); }, 8))
            return Fail("no payout");
        rec.payout = Wallet() - before;
        return Until([&] { return Scene() == "Inventory" || Scene() == "SelectionScene"; }, 30, kWaitPoll) ||
               Fail("the car did not leave");
    }
    int levelOf(const AuctionRecord& rec) const { return static_cast<int>(&rec - result.auctions.data()); }

    // After the collection: the trader sells what it kept in the pawn shop at the top of the
    // slider; everyone ends on the selection screen.
    bool AfterAuction(AuctionRecord& rec) {
        if (!Reach(Scene())) return false;
        if (Scene() == "Inventory") {
            if (style == Style::Trader && kept > 0) {
                if (Pref("InventoryHint") == 0 &&
                    !Until([&] { return TryPress("InventoryData.OkBtnPress"); }, 40, kWaitPoll))
                    return Fail("no inventory hint");
                if (!Cmd("press InventoryData.PawnshopBtnPress") || !Reach("PawnShop")) return false;
                if (!SellEverything(rec)) return false;
            }
        }
        return BackToSelection();
    }

    bool SellEverything(AuctionRecord& rec) {
        Frames(1);
        if (Pref("PawnShopSlotHint") == 0 && !Until([&] { return TryPress("PawnShop.OkBtnPress"); }, 40, kWaitPoll))
            return Fail("no pawn shop hint");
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
            rec.shopSales += Wallet() - before;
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
        if (result.failed && result.stoppedBy.empty()) result.stoppedBy = "fault: " + result.failure;
    }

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
};

}  // namespace

PlaythroughResult Play(const SimulatedGame& game, const PlayOptions& options, Style style, uint64_t seed) {
    return Driver(game, options, style, seed).Run();
}

}  // namespace sb::sim
