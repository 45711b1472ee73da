// What the bidding shows beside the auctioneer's calls, so that a player can follow it: the bid
// that stands and who holds it (the leading customer framed, or "You"), when the bid button is
// live again, the closing calls as a stamp, the lot sold to the player with the coins going into
// the wallet, and the lot sold to a customer with the way back to the auctions; the amount the bid
// button bids, what the searches found so far, what a lost lot was worth, a loss on the score
// panel in red, and a rare find as it is counted. It only shows: the auction controller tells it
// what happened (or it reads the controller), and no timing or money depends on it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace sb {

class AudioSource;
class Button;
class GameController;
class Image;
class Text;

class BidBoard final : public Component {
    SB_COMPONENT(BidBoard)
public:
    static constexpr int32_t kNobody = -2;
    static constexpr int32_t kPlayer = -1;

    GameObject* Board = nullptr;           // shown while the bidding runs and through the closing calls
    Text* BidText = nullptr;               // the standing bid, "${0}", or "No bids yet"
    Text* HolderText = nullptr;            // its holder's name, or "You"
    std::vector<GameObject*> LeaderMarks;  // per customer: the frame around the one who leads
    std::vector<std::string> CustomerNames;
    Button* bidButton = nullptr;
    Image* Cooldown = nullptr;     // fills while the bid button waits for the next call-out
    std::vector<Image*> CallPips;  // going once, going twice, sold
    Text* CallText = nullptr;
    GameObject* SoldStamp = nullptr;  // "Sold to you"
    Text* SoldText = nullptr;
    std::vector<GameObject*> Coins;  // fly from the stamp into the wallet
    Vec3 walletPosition;
    Text* WalletCountdown = nullptr;  // over the wallet while it counts down by the price
    // The price search's estimate of each lot item, kept under the item once its popup closes.
    std::vector<GameObject*> ItemPopups;
    std::vector<Text*> ItemPrices;
    std::vector<Text*> Estimates;
    GameObject* LostPanel = nullptr;  // who bought the lot, and the way back
    Text* LostText = nullptr;
    Text* LostWorth = nullptr;  // what the lot's cards would have paid
    int32_t lotWorth = 0;
    std::string lotKind;  // the kind of lot drawn ("authored" for a lot played as written), for tools

    const GameController* controller = nullptr;  // read, never driven
    Text* BidLabel = nullptr;                    // the bid button's caption: "BID" and the amount asked
    Text* Searched = nullptr;                    // "Approx. $X for k of N items"
    std::vector<int32_t> found;                  // per lot item, the appraisal its search showed; -1 before
    int32_t bidShown = -1, foundShown = 0;       // what the bid button and the searches' total show
    bool scoreShown = false;                     // the profit's colour and caption are set
    Text* ScoreValue = nullptr;                  // the score panel's profit, red when it is a loss
    Text* ScoreLabel = nullptr;
    Color gainColor, lossColor;
    std::string gainLabel, lossLabel;
    // The rare finds of the lot, and their moment when one is counted: a banner, a flash, a sound.
    // The collection counts the lot's items in their order: `RareAt` are the places of the finds.
    std::vector<int32_t> RareAt;
    std::vector<std::string> RareNames;
    int32_t counted = 0;
    GameObject* RareFind = nullptr;
    Text* RareFindText = nullptr;
    GameObject* RareFlash = nullptr;
    AudioSource* RareSound = nullptr;  // holds the moment's clip; played through the sound service
    int32_t rareShown = 0;
    static constexpr float kRareSeconds = 2.5f;  // real seconds, so a skipped count still shows it

    int32_t currentBid = 0;
    int32_t holder = kNobody;  // kPlayer, kNobody or a customer's index
    std::string holderName;

    static constexpr float kCoinSeconds = 0.9f;
    static constexpr float kCountSeconds = 1.2f;

    void Start() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    // The controller's news, as it happens.
    void BiddingOpened();
    void Taken(int32_t who, int32_t amount);
    // The bid button is idle now and live again in about `seconds` of game time.
    void LiveIn(float seconds);
    // The closing calls: 1 going once, 2 going twice, 3 sold.
    void Call(int32_t n);
    void Paid(int32_t walletBefore, int32_t price);
    void Lost();
    // The collection shows the next item of the lot as it counts it.
    void Counting();

private:
    Routine ShowLost();
    Routine ShowRareFind(std::string name);
    void ShowReadable();
    void ShowHolder();
    double idleFrom = 0, liveAt = 0;
    double paidAt = -1;
    int32_t walletBefore = 0, price = 0;
    bool open = false;
};

}  // namespace sb
