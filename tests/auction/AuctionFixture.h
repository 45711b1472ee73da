// An auction scene built from a small content file of tests/fixtures/auction (or any JSON a test
// makes of it), with the wallet and the tutorial flag set before the controller starts.
#pragma once
#include <fstream>
#include <functional>
#include <memory>

#include "auction/GameController.h"
#include "core/PrefKeys.h"
#include "platform/engine/ReflectionJson.h"
#include "scenes/AuctionSceneBuilder.h"
#include "tests/support/GameFixture.h"

namespace sb::test {

inline Json ReadFixture(const std::string& name) {
    std::ifstream in(std::string(SHUTTERBID_FIXTURES) + "/auction/" + name);
    return Json::parse(in, nullptr, false);
}

class AuctionFixture : public GameFixture {
protected:
    static constexpr const char* kScene = "TestAuction";

    void StartAuction(const Json& content, int32_t money, int32_t tutorial, uint64_t seed = 1) {
        MakeEngine(seed);
        SetPref(keys::TotalAmount, money);
        SetPref(keys::GameFirstTimePlay, gameFirstTimePlay);
        SetPref(keys::TutorialIndication, tutorial);
        auto shared = std::make_shared<Json>(content);
        engine->RegisterScene(kScene,
                              [shared](Scene& s) { BuildAuctionSceneFrom(s, shared.get(), "test/TestAuction.json"); });
        Start(kScene, seed);
    }

    GameController& gc() {
        auto* c = engine->FindObjectOfType<GameController>(true);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    std::string Text(const std::string& path) { return Get(path)["text"].get<std::string>(); }
    bool Active(const std::string& path) { return Get(path)["active"].get<bool>(); }

    // Steps frames until `done` holds; false when it does not within `seconds`.
    bool WaitUntil(const std::function<bool()>& done, double seconds) {
        for (long f = 0; f < std::lround(seconds * 60); ++f) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    // Presses the bid button whenever a player could, until the bidding is decided.
    void BidAtEveryChance(double seconds) {
        WaitUntil(
            [&] {
                Press("GameController.BidBtnPress");
                return Decided();
            },
            seconds);
    }
    // "GameFirstTimePlay" before the scene starts: 1, a player who has played before.
    int32_t gameFirstTimePlay = 1;
    bool Won() { return !gc().passButton->gameObject()->activeSelf(); }
    bool Lost() { return gc().SideBidingBigPopupText->text == "Bidding has Ended!"; }
    bool Decided() { return Won() || Lost(); }
    double Now() { return engine->time; }
};

}  // namespace sb::test
