// Saves under a crash at every save point. Each step of play runs in a forked child that dies
// (_exit, no clean-up) just before its n-th write, sync, rename or removal, for n = 1, 2, … until
// the step completes; a fresh engine then opens the same data folder as the next launch does, and
// the player's state must be one the game could have left whole: before the step or after it
// (for a won lot also: paid for and sold at the plain payout), with each item exactly once.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ads/RewardedVideoScript.h"
#include "core/PrefKeys.h"
#include "inventory/CardManager.h"
#include "inventory/TakeItemsToInventary.h"
#include "pawnshop/PawnShop.h"
#include "pawnshop/SellingItemManager.h"
#include "pawnshop/SellingSloteParts.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/DataFolder.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {
namespace fs = std::filesystem;

constexpr int kStepDone = 3;  // the child's exit status when the step finished before the kill point

class KillPoints : public GameFixture {
protected:
    void TearDown() override {
        storage::SetSavePointHook(nullptr);
        GameFixture::TearDown();
        fs::remove_all(Snapshot());
    }
    fs::path Snapshot() const { return dataDir.string() + "-snapshot"; }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dataDir / name, std::ios::binary | std::ios::trunc) << text;
    }
    void Prefs(int32_t money) {
        // Returning player: every hint seen, so that no popup waits for a tap.
        Json p = Json::object();
        for (const char* key : {"GameFirstTimePlay", "TutorialIndication", "PawnShopSlotHint", "PawnShopSlot2Hint",
                                "PawnShopSlot3Hint", "InventoryHint", "IsFirstTime", "LockAuction0"})
            p[key] = 1;
        p["TotalAmount"] = money;
        Write("prefs.json", p.dump(2) + "\n");
    }
    // No game running, a returning player's folder with $1000 and nothing else, and no log
    // left from an earlier case (a sweep's relaunches log what they recover).
    void StartOver() {
        console.reset();
        engine.reset();
        ResetGameStatics();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        Prefs(1000);
        Log::Clear();
    }
    void TakeSnapshot() {
        fs::remove_all(Snapshot());
        fs::copy(dataDir, Snapshot(), fs::copy_options::recursive);
    }
    void RestoreSnapshot() {
        fs::remove_all(dataDir);
        fs::copy(Snapshot(), dataDir, fs::copy_options::recursive);
    }

    // The next launch: recovery, then the pawn shop's start (which reconciles its store). The
    // state: money, the inventory, the items on sale, the slot count; and what must never remain.
    std::string Relaunch() {
        console.reset();
        engine.reset();
        ResetGameStatics();
        MakeEngine(7);
        if (!StartGame(*engine, "PawnShop")) return "no start";
        Frames(1);
        auto* cards = engine->FindObjectOfType<CardManager>(true);
        auto* shop = engine->FindObjectOfType<SellingItemManager>(true);
        if (!cards || !shop) return "no stores";
        std::multiset<std::string> inventory, onSale;
        for (const CardData& c : cards->cardsList) inventory.insert(fmt::format("{}:{}", c.spriteName, c.amount));
        for (const SellingCardData& c : shop->cardsList) onSale.insert(fmt::format("{}:{}", c.spriteName, c.amount));
        std::string state =
            fmt::format("money {} inventory [{}] on sale [{}] slots {}", Pref(keys::TotalAmount),
                        fmt::join(inventory, " "), fmt::join(onSale, " "), shop->sellingSlotePoint.slote.size());
        if (shop->cardsList.size() != shop->sellingActiveSlotes.size()) state += " (store lists disagree)";
        for (const auto& e : fs::directory_iterator(dataDir)) {
            const std::string name = e.path().filename().string();
            if (DataFolder::IsTemporaryName(name) || name == DataFolder::kJournalFile ||
                name == TakeItemsToInventary::kLotFile || name.find(".unreadable-") != std::string::npos)
                state += " left " + name;
        }
        return state;
    }

    // Runs `step` in a child killed at its n-th save point. True when the step finished first.
    bool RunKilledAt(int n, const std::function<void()>& setUp, const std::function<void()>& step) {
        RestoreSnapshot();
        console.reset();
        engine.reset();
        fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ResetGameStatics();
            Log::SetEcho(false);
            setUp();
            int count = 0;
            storage::SetSavePointHook([&](std::string_view, std::string_view) {
                if (++count == n) ::_exit(0);
            });
            step();
            ::_exit(kStepDone);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status) << " at point " << n;
        return WIFEXITED(status) && WEXITSTATUS(status) == kStepDone;
    }

    // The sweep: every kill point leaves one of `allowed` (the state before the step first, the
    // state after it last), and the step has save points at all.
    void Sweep(const std::function<void()>& setUp, const std::function<void()>& step, std::vector<std::string> allowed,
               int* points = nullptr) {
        TakeSnapshot();
        RestoreSnapshot();
        const std::string before = Relaunch();
        ASSERT_EQ(before, allowed.front());
        ASSERT_TRUE(RunKilledAt(-1, setUp, step));
        ASSERT_EQ(Relaunch(), allowed.back()) << "the step without a kill";
        std::set<std::string> seen;
        int n = 1;
        for (; n < 400 && !RunKilledAt(n, setUp, step); ++n) {
            const std::string state = Relaunch();
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), state), allowed.end())
                << "killed at save point " << n << ": " << state;
            seen.insert(state);
        }
        EXPECT_GT(n, 1) << "the step saved nothing";
        EXPECT_TRUE(seen.count(allowed.back())) << "no kill point fell after the step's commit";
        if (points) *points = n - 1;
    }

    void Open(const std::string& scene) {
        MakeEngine(1);
        ASSERT_TRUE(StartGame(*engine, scene));
        Frames(1);
    }
    GameObject* Slot(size_t k) {
        auto* shop = engine->FindObjectOfType<SellingItemManager>(true);
        const auto& buttons = shop->sellingSlotePoint.sloteButton;
        return k < buttons.size() && buttons[k] ? buttons[k]->gameObject() : nullptr;
    }
    void OnSale(bool priced) {
        Write("SellingCardsItemData.json",
              R"({"cards": [{"spriteName": "17", "amount": 100, "ActiveCard": "PawnShop/ItemsSlote"}]})");
        Write("ActiveSellingCardsItemData.json", fmt::format(R"({{"activeSlotes": [{{"ForActiveObject": true,
            "ActiveNumberIndex": 0, "SellingObject": null, "SellingAmount": 150, "SpriteSellingImageNumber": 17,
            "ForActiveSliderPrice": {}, "OldSellingAmount": 100}}]}})",
                                                             priced ? "false" : "true"));
    }
};

TEST_F(KillPoints, PlacingAnItemOnSale) {
    Prefs(500);
    Write("cardsData.json", R"({"cards": [{"spriteName": "17", "amount": 100}, {"spriteName": "23", "amount": 40}]})");
    Write("SellingItemData.json", R"({"slote": [0, 1], "sloteButton": [null, null]})");
    Sweep([&] { Open("PawnShop"); },
          [&] {
              engine->Click(slotparts::MainButton(Slot(1)));
              Run("press PawnShop.RemoveFromInventory 17 100 17\nframes 1");
          },
          {"money 500 inventory [17:100 23:40] on sale [] slots 2",
           "money 500 inventory [23:40] on sale [17:100] slots 2"});
}

TEST_F(KillPoints, PricingAndAcceptingAnOffer) {
    Prefs(500);
    Write("SellingItemData.json", R"({"slote": [0], "sloteButton": [null]})");
    OnSale(false);
    Sweep([&] { Open("PawnShop"); },
          [&] {
              const std::string panel = slotparts::Panel(Slot(0))->Path();
              Run("press PawnShop.PriceDoneBtn " + panel + " 0\npress PawnShop.CheckOrderBtn 0");
              Run("press PawnShop.AcceptOffer 0 17 " + panel + " 0\nwait 3");
          },
          {"money 500 inventory [] on sale [17:100] slots 1", "money 650 inventory [] on sale [] slots 1"});
}

TEST_F(KillPoints, AddingAndRemovingSlots) {
    Prefs(500);
    Write("SellingItemData.json", R"({"slote": [0, 1], "sloteButton": [null, null]})");
    Sweep([&] { Open("PawnShop"); }, [&] { Run("press PawnShop.SlotAdd\npress PawnShop.SlotAdd"); },
          {"money 500 inventory [] on sale [] slots 2", "money 500 inventory [] on sale [] slots 3",
           "money 500 inventory [] on sale [] slots 4"});
    console.reset();
    engine.reset();
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    Prefs(500);
    Write("SellingItemData.json", R"({"slote": [0, 1], "sloteButton": [null, null]})");
    Sweep([&] { Open("PawnShop"); }, [&] { engine->FindObjectOfType<PawnShop>(true)->RemoveSlote(Slot(0)); },
          {"money 500 inventory [] on sale [] slots 2", "money 500 inventory [] on sale [] slots 1"});
}

// Auction 1's lot, the first card kept. Killed before the price: nothing happened; after it and
// before the payout: the next launch sells the whole lot at the plain payout (nothing kept);
// after the payout: the card is in the inventory and the rest sold at the payout chosen.
TEST_F(KillPoints, WinningAndTakingALot) {
    for (const bool better : {false, true}) {
        SCOPED_TRACE(better ? "the better payout" : "the plain payout");
        auto step = [&] {
            for (int f = 0; f < 120 * 60; ++f) {
                Press("GameController.BidBtnPress");
                Press("GameController.CollectAllItemBtnPress");
                if (Press("GameController.ContinueBtnPress")) break;
                Frames(1);
            }
            Run("frames 1\npress TakeItemsToInventary.CollectCards 0\npress TakeItemsToInventary.TakeInventoryBtn");
            if (better)
                engine->FindObjectOfType<TakeItemsToInventary>(true)->BestProfitBtn();
            else
                Run("press TakeItemsToInventary.BadProfitBtn");
            Run("wait 3");
        };
        // The figures of this seed's auction, from a run in this process.
        StartOver();
        Open("GamePlay1");
        step();
        auto* take = engine->FindObjectOfType<TakeItemsToInventary>(true);
        ASSERT_TRUE(take && take->paidOut && take->cardsStatuses.size() == 1);
        const int32_t paid = better ? take->amountForBestProfit : take->amountForBadProfit;
        const int32_t price = 1000 + paid - Pref(keys::TotalAmount);
        float profit = 0;
        const int32_t plainAll =
            TakeItemsToInventary::Payout(take->TotalAmountForProfit, take->percentageForBad, profit);
        const std::string keptCard =
            fmt::format("{}:{}", TakeItemsToInventary::PictureName(take->cardsStatuses[0]->CardItemSpriteName->sprite),
                        take->cardsStatuses[0]->CardAmount);
        ASSERT_GT(price, 0);
        StartOver();
        Sweep([&] { Open("GamePlay1"); }, step,
              {"money 1000 inventory [] on sale [] slots 0",
               fmt::format("money {} inventory [] on sale [] slots 0", 1000 - price + plainAll),
               fmt::format("money {} inventory [{}] on sale [] slots 0", 1000 - price + paid, keptCard)});
    }
}

// Killed with the take-to-inventory panel open, items ticked, after the price: the next launch
// pays the lot out (plain, nothing kept) before any scene.
TEST_F(KillPoints, AKillWhileThePanelIsOpenEndsWithTheLotPaidOut) {
    Prefs(1000);
    TakeSnapshot();
    const bool finished = RunKilledAt(
        -1, [&] { Open("GamePlay1"); },
        [&] {
            for (int f = 0; f < 120 * 60 && !Press("GameController.ContinueBtnPress"); ++f) {
                Press("GameController.BidBtnPress");
                Press("GameController.CollectAllItemBtnPress");
                Frames(1);
            }
            Run("frames 1\npress TakeItemsToInventary.CollectCards 0\npress TakeItemsToInventary.TakeInventoryBtn");
            ::_exit(0);
        });
    ASSERT_FALSE(finished);
    std::ifstream in(dataDir / TakeItemsToInventary::kLotFile);
    const Json lot = Json::parse(in, nullptr, false);
    ASSERT_TRUE(lot.is_object()) << "the lot was saved with its price";
    const int32_t price = lot["price"], payout = lot["payout"];
    EXPECT_EQ(Relaunch(), fmt::format("money {} inventory [] on sale [] slots 0", 1000 - price + payout));
    EXPECT_TRUE(LogHas("was paid for but not paid out"));
}

// Leaving a won auction after the sale and before Continue — by each of the settings' ways out,
// or by quitting — pays the plain payout for the whole lot (the one its record holds) once, and
// unlocks the next auction; a kill anywhere on the way leaves the lot unpaid or paid out, never
// lost.
TEST_F(KillPoints, LeavingAWonAuctionBeforeContinuePaysThePlainPayoutOnce) {
    for (const std::string way : {"SettingPopup.HomeBtn", "SettingPopup.SelectionBtn", "quit"}) {
        SCOPED_TRACE(way);
        // Up to the sale: the lot is paid for and its items are being counted.
        auto toTheSale = [&] {
            for (int f = 0; f < 120 * 60 && !Press("GameController.CollectAllItemBtnPress"); ++f) {
                Press("GameController.BidBtnPress");
                Frames(1);
            }
        };
        auto leave = [&] {
            if (way == "quit") {
                console.reset();
                engine.reset();
                return;
            }
            Run("press SettingPopup.settingPanelOpen\npress " + way + "\nwait 8");
        };
        StartOver();
        Open("GamePlay1");
        toTheSale();
        std::ifstream in(dataDir / TakeItemsToInventary::kLotFile);
        const Json lot = Json::parse(in, nullptr, false);
        ASSERT_TRUE(lot.is_object()) << "the sale saved the lot with its price";
        const int32_t price = lot["price"], payout = lot["payout"];
        ASSERT_GT(payout, 0);
        leave();
        const std::string paidOut = fmt::format("money {} inventory [] on sale [] slots 0", 1000 - price + payout);
        if (way != "quit") {
            EXPECT_EQ(Pref(keys::TotalAmount), 1000 - price + payout) << "paid on the way out, not at a relaunch";
            EXPECT_EQ(Pref(keys::LockAuction(1)), 1);
            EXPECT_FALSE(fs::exists(dataDir / TakeItemsToInventary::kLotFile));
        }
        EXPECT_EQ(Relaunch(), paidOut);
        EXPECT_FALSE(LogHas("was paid for but not paid out")) << "the way out paid, not the relaunch";
        StartOver();
        Sweep([&] { Open("GamePlay1"); },
              [&] {
                  toTheSale();
                  leave();
              },
              {"money 1000 inventory [] on sale [] slots 0", paidOut});
    }
}

// A complete journal rolled forward on a folder that fills up: the files that fit are replaced,
// the rest wait with the journal, and no later save on the full folder replaces the journal with
// less. Killed at any save point of that launch, the next one with room finishes the step: the
// money and its 600 cards together.
TEST_F(KillPoints, TheRollForwardOnAFolderThatFillsUp) {
    Prefs(1000);
    Json prefs = Json::parse(std::ifstream(dataDir / "prefs.json"), nullptr, false);
    prefs["TotalAmount"] = 2000;
    Json cards = Json::array();
    std::vector<std::string> kept;
    for (int i = 0; i < 600; ++i) {
        cards.push_back({{"spriteName", std::to_string(i % 40 + 1)}, {"amount", 100 + i}});
        kept.push_back(fmt::format("{}:{}", i % 40 + 1, 100 + i));
    }
    std::sort(kept.begin(), kept.end());
    const std::string cardsText = Json{{"cards", cards}}.dump(4);
    ASSERT_GT(cardsText.size(), 16384u);
    Write(DataFolder::kJournalFile,
          DataFolder::EncodeJournal({{"prefs.json", prefs.dump(2) + "\n"}, {"cardsData.json", cardsText}}));
    const std::string whole = fmt::format("money 2000 inventory [{}] on sale [] slots 0", fmt::join(kept, " "));

    // The full folder: a file may not grow past 16 kB (writes past it fail as on a full disk).
    const auto full = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    // The launch on the full folder (its recovery among the kill points), and saves after it;
    // the child's status 4 says a promise broke.
    const auto launchAndSave = [&] {
        Open("PawnShop");
        if (engine->data.Problem().empty()) ::_exit(4);  // the notice shows while the step is unfinished
        Run("press PawnShop.SlotAdd\nframes 2");
        SaveStep step;
        SetPref("TotalAmount", 2100);
        if (step.Commit()) ::_exit(4);  // no other step is saved before the roll-forward completes
    };
    TakeSnapshot();
    ASSERT_TRUE(RunKilledAt(-1, full, launchAndSave));
    {
        std::ifstream in(dataDir / DataFolder::kJournalFile, std::ios::binary);
        const auto journal = DataFolder::DecodeJournal(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(journal) << "the journal is kept whole";
        EXPECT_TRUE(
            std::any_of(journal->begin(), journal->end(), [](const auto& f) { return f.first == "cardsData.json"; }));
    }
    EXPECT_EQ(Relaunch(), whole);
    for (int n = 1; n < 400; ++n) {
        if (RunKilledAt(n, full, launchAndSave)) break;
        EXPECT_EQ(Relaunch(), whole) << "killed at save point " << n;
    }
}

// The pawn shop's start counts every slot on in the preferences, and saves them once.
TEST_F(KillPoints, ThePawnShopsStartSavesThePreferencesOnceForAnyNumberOfSlots) {
    for (const int slots : {3, 300}) {
        SCOPED_TRACE(slots);
        console.reset();
        engine.reset();
        Prefs(500);
        std::string row = "0";
        for (int i = 1; i < slots; ++i) row += "," + std::to_string(i);
        Write("SellingItemData.json", R"({"slote": [)" + row + "]}");
        int prefsReplaced = 0;
        storage::SetSavePointHook([&](std::string_view step, std::string_view name) {
            prefsReplaced += step == "rename" && name == "prefs.json";
        });
        Open("PawnShop");
        storage::SetSavePointHook(nullptr);
        EXPECT_EQ(prefsReplaced, 1);
        EXPECT_EQ(Pref("SlotName"), slots);
    }
}

// The reward videos' payouts: the auction's and the selection screen's.
TEST_F(KillPoints, RewardPayouts) {
    for (const char* scene : {"SelectionScene", "GamePlay1"}) {
        SCOPED_TRACE(scene);
        console.reset();
        engine.reset();
        Prefs(1000);
        const int32_t after = 1000 + RewardedVideoScript::kRewardAmount;
        Sweep([&] { Open(scene); },
              [&] {
                  if (std::string(scene) == "SelectionScene")
                      RewardedVideoScript::instance->AmountIncrease();
                  else
                      RewardedVideoScript::instance->delayForAmount();
              },
              {"money 1000 inventory [] on sale [] slots 0",
               fmt::format("money {} inventory [] on sale [] slots 0", after)});
    }
}

}  // namespace
}  // namespace sb::test
