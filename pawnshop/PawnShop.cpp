/*
 * Builds the slot row, the inventory cards and the items on sale from the saved stores, and keeps
 * slots and sale records in step afterwards. Start loads the stores, makes one slot for each saved
 * entry, lets ReconcileStore settle records that disagree, and only then puts record k into slot
 * k. From then on a record is found by the panel it points to, and a slot by its main button.
 * Button listeners carry record positions as plain numbers, so they have to be bound again when
 * records move.
 */
#include "pawnshop/PawnShop.h"

#include <fmt/format.h>

#include "ads/MobAdsNetwork.h"
#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "inventory/CardObject.h"
#include "pawnshop/AddSlotNumber.h"
#include "pawnshop/SellingSloteParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace sb {
using namespace slotparts;

namespace {
void PlayClip(GameObject* o, const char* clip) {
    if (auto* a = Part<Animation>(o)) a->Play(clip);
}
}  // namespace

void PawnShop::ShowMoney() {
    if (TotalAmountValue) TotalAmountValue->text = money::Format(Prefs::GetInt(keys::TotalAmount));
}

void PawnShop::Start() {
    if (auto* ads = MobAdsNetwork::instance) {
        ads->ShowBanner();
        ads->ShowBannerB2();
    }
    ShowMoney();
    Show(InventoryObject, false);

    Engine& engine = Engine::Get();
    cardManager = engine.FindObjectOfType<CardManager>(true);
    sellingItemManager = engine.FindObjectOfType<SellingItemManager>(true);
    // Nothing is built without both stores. The screen stays up after this return, so SlotAdd,
    // RemoveSlote and the lookups test the selling store again for themselves.
    if (!cardManager || !sellingItemManager) {
        Log::Error("PawnShop: the scene has no card store or selling data store");
        return;
    }
    // Everything the start saves (the slot counter for each slot, a reconciled store) is one step.
    SaveStep step;
    cardManager->LoadCardsData();
    sellingItemManager->LoadCardsData();
    sellingItemManager->LoadSellingPoint();

    const int32_t slotHint = Prefs::GetInt(keys::PawnShopSlotHint);
    PlayClip(SlotHintIndication, "AdSlotIndicationIdel");
    // A hint key of 0 means that the player has not yet added a slot; SlotAdd sets it to 1, and
    // later starts skip the popup.
    if (slotHint == 0) hintRoutines[0] = StartCoroutine(ShowHintPopup());

    auto& point = sellingItemManager->sellingSlotePoint;
    // CreateSlot writes its button at index k, so the button list must already be as long as the
    // slot list.
    point.sloteButton.resize(point.slote.size(), nullptr);
    for (size_t k = 0; k < point.slote.size(); ++k) CreateSlot(k);

    // This comes before ReconcileStore, which makes cards for the items it returns. In the other
    // order those items would already be in cardsList and would be shown twice.
    for (const CardData& card : cardManager->cardsList) AddInventoryCard(card);

    sellingItemManager->LoadSellingSlotes();
    // RestoreItem works by position and writes panel pointers into the records, so the lists must
    // have their final content and enough slots before the loop below.
    ReconcileStore();
    for (size_t k = 0; k < sellingItemManager->sellingActiveSlotes.size(); ++k) RestoreItem(k);
}

// Entry k must already exist in both the slot list and the button list. When the slot object
// cannot be made the result is null and the button entry stays as it was.
GameObject* PawnShop::CreateSlot(size_t k) {
    auto& point = sellingItemManager->sellingSlotePoint;
    GameObject* slot = Engine::Get().Instantiate(SellingSlote, SloteParentObject);
    if (!slot) return nullptr;
    // The new slot goes just before the last child, which therefore stays at the end of the row:
    // with 5 children, the new one included, the index is 3.
    slot->SetSiblingIndex(slot->parent() ? slot->parent()->childCount() - 2 : 0);
    point.sloteButton[k] = MainButton(slot);
    // The counter is saved and goes on from earlier starts, so a name says nothing about the
    // position in the row: after a counter of 7 the next slot is Slot8, whatever k is.
    const int32_t n = money::Add(Prefs::GetInt(keys::SlotName), 1);
    Prefs::SetInt(keys::SlotName, n);
    slot->name = fmt::format("Slot{0}", n);
    if (auto* number = slot->GetComponent<AddSlotNumber>()) number->ButtonNumber = point.slote[k];
    // The main button passes the number stored in slote[k], not k itself. The remove button passes
    // the slot object, so its listener stays right when slots before it are removed.
    if (Button* main = MainButton(slot)) main->AddListener(this, "AddOfferBtn", {point.slote[k]});
    if (auto* remove = Part<Button>(RemoveButton(slot))) remove->AddListener(this, "RemoveSlote", {slot});
    return slot;
}

// Grows both parallel lists before CreateSlot uses the new last index; with 3 entries the new slot
// gets number 3 and index 3. Saving the list is left to the caller.
GameObject* PawnShop::AppendSlot() {
    auto& point = sellingItemManager->sellingSlotePoint;
    point.slote.push_back(static_cast<int32_t>(point.slote.size()));
    point.sloteButton.push_back(nullptr);
    return CreateSlot(point.slote.size() - 1);
}

void PawnShop::SlotAdd() {
    Click();
    if (!sellingItemManager) return;
    // The slot counter, the hint key and the slot list are saved as one step.
    SaveStep step;
    if (!AppendSlot()) return;
    if (Prefs::GetInt(keys::PawnShopSlotHint) == 0) {
        PlayClip(SlotHintIndication, "AdSlotIndicationIdel");
        Prefs::SetInt(keys::PawnShopSlotHint, 1);
    }
    sellingItemManager->SaveSellingPoint();
}

void PawnShop::RemoveSlote(GameObject* slotObj) {
    Click();
    if (!sellingItemManager || !slotObj) return;
    // The position is looked up at the time of the press, because earlier removals may have moved
    // the slot.
    const int k = SlotPosition(slotObj);
    if (k < 0) {
        Log::Warning("PawnShop: " + slotObj->name + " is not in the slot row");
        return;
    }
    // Only an empty slot can go; an item on sale keeps its slot.
    if (RecordOfPanel(Panel(slotObj))) {
        Log::Warning("PawnShop: " + slotObj->name + " holds an item and cannot be removed");
        return;
    }
    auto& point = sellingItemManager->sellingSlotePoint;
    // Both lists lose the same position, so that index k goes on meaning one slot in each of them.
    point.slote.erase(point.slote.begin() + k);
    point.sloteButton.erase(point.sloteButton.begin() + k);
    // The selection is dropped before the slot is destroyed, so that it does not point to an
    // object that is gone.
    if (selectedButtonObj == slotObj) selectedButtonObj = nullptr;
    Engine::Get().Destroy(slotObj);
    sellingItemManager->SaveSellingPoint();
}

void PawnShop::SellingSloteActive(int32_t SlotIndex, bool forActiveObject, GameObject* SellingSloteObject,
                                  int32_t SellingAmount, int32_t SellingObjectSpriteNumber, bool forSliderActive,
                                  int32_t oldSellingAmount) {
    if (!sellingItemManager) return;
    // The record is filled by position, and its order differs from the parameters: the active flag
    // comes before the slot index. Adding a record may also move the list in memory, so a pointer
    // from RecordOfPanel must not be kept across this call.
    sellingItemManager->sellingActiveSlotes.push_back({forActiveObject, SlotIndex, SellingSloteObject, SellingAmount,
                                                       SellingObjectSpriteNumber, forSliderActive, oldSellingAmount});
    sellingItemManager->SaveSellingActiveSlote();
}

void PawnShop::UpdateSlotIndex(int32_t SlotIndex, int32_t newSlotIndex) {
    if (!sellingItemManager) return;
    // Only the first record with the old index is changed and saved; when there is none, the lists
    // stay untouched and a warning is logged.
    for (auto& record : sellingItemManager->sellingActiveSlotes) {
        if (record.ActiveNumberIndex != SlotIndex) continue;
        record.ActiveNumberIndex = newSlotIndex;
        sellingItemManager->SaveSellingActiveSlote();
        Log::Info("SlotIndex updated to: " + std::to_string(newSlotIndex));
        return;
    }
    Log::Warning("No SellingActiveSlotes found with SlotIndex: " + std::to_string(SlotIndex));
}

int PawnShop::SlotPosition(const GameObject* slot) const {
    if (!slot || !sellingItemManager) return -1;
    const auto& buttons = sellingItemManager->sellingSlotePoint.sloteButton;
    const Button* main = MainButton(slot);
    // A slot without a main button gives -1 at once. Otherwise its null would match an entry whose
    // slot could not be made.
    for (size_t i = 0; main && i < buttons.size(); ++i)
        if (buttons[i] == main) return static_cast<int>(i);
    return -1;
}

// Finds the record by the panel it points to. The result points into the list and holds only until
// records are added or removed; position is written only on success.
SellingActiveSlotes* PawnShop::RecordOfPanel(const GameObject* panel, int* position) {
    if (!panel || !sellingItemManager) return nullptr;
    auto& records = sellingItemManager->sellingActiveSlotes;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].SellingObject != panel) continue;
        if (position) *position = static_cast<int>(i);
        return &records[i];
    }
    return nullptr;
}

// Makes only the visible card and its listener. The card itself must already be in cardsList, as
// it is for both callers here.
void PawnShop::AddInventoryCard(const CardData& card) {
    if (Button* button = MakeCardObject(CardObject, parentObject, card))
        button->AddListener(this, "RemoveFromInventory", {card.spriteName, card.amount, card.spriteName});
}

void PawnShop::ReconcileStore() {
    auto& cards = sellingItemManager->cardsList;
    auto& records = sellingItemManager->sellingActiveSlotes;
    // Compares the card's amount with the record's OldSellingAmount, since SellingAmount may
    // differ from it. Card 12 at $100 matches picture 12 with an old amount of 100 even if it is
    // on sale for 140. A name that gives no picture number never matches.
    auto same = [](const SellingCardData& c, const SellingActiveSlotes& a) {
        int32_t n = 0;
        return PictureNumber(c.spriteName, n) && n == a.SpriteSellingImageNumber && c.amount == a.OldSellingAmount;
    };
    // Entry k of both lists describes one item. Lists of equal length pair by position; a pair
    // that disagrees (a damaged record) is one item, returned under its inventory card's name.
    // Lists of different lengths (a crash between two saves) pair in order by content, and each
    // record left without a partner is returned on its own. Nothing the player owns disappears.
    std::vector<SellingCardData> keptCards;
    std::vector<SellingActiveSlotes> keptRecords;
    std::vector<CardData> returned;
    if (cards.size() == records.size()) {
        for (size_t k = 0; k < cards.size(); ++k) {
            if (same(cards[k], records[k])) {
                keptCards.push_back(cards[k]);
                keptRecords.push_back(records[k]);
            } else {
                // The card's own amount goes back to the inventory; the price in the record is
                // dropped.
                returned.push_back({cards[k].spriteName, cards[k].amount});
            }
        }
    } else {
        // c is the first card not yet dealt with. For cards A, B, C and records A, C: A pairs and
        // c becomes 1; C is found at 2, so B is returned and c becomes 3.
        size_t c = 0;
        for (const auto& record : records) {
            size_t match = c;
            while (match < cards.size() && !same(cards[match], record)) ++match;
            if (match == cards.size()) {
                // No card from c onwards fits this record, so the item is rebuilt from its picture
                // number and old amount. c stays put, and the next record searches the same cards.
                returned.push_back({std::to_string(record.SpriteSellingImageNumber), record.OldSellingAmount});
                continue;
            }
            // Cards passed over on the way to the match are returned now, because the search never
            // goes back before c.
            for (; c < match; ++c) returned.push_back({cards[c].spriteName, cards[c].amount});
            keptCards.push_back(cards[match]);
            keptRecords.push_back(record);
            c = match + 1;
        }
        // Cards left after the last record have no partner either.
        for (; c < cards.size(); ++c) returned.push_back({cards[c].spriteName, cards[c].amount});
    }

    // With nothing returned, the lists have equal length and every pair agreed, so there is
    // nothing to replace or save.
    if (!returned.empty()) {
        for (const CardData& card : returned) {
            Log::Warning(
                fmt::format("PawnShop: the records of item {0} (${1}) disagree; it was returned to the inventory",
                            card.spriteName, card.amount));
            // Start has already drawn the inventory, so a returned item needs both its entry in
            // the list and a card of its own.
            cardManager->cardsList.push_back(card);
            AddInventoryCard(card);
        }
        cards = std::move(keptCards);
        records = std::move(keptRecords);
        // All three stores have changed and are saved together, still inside the save step opened
        // by Start. Saving only some of them could lose an item or leave it in two places.
        cardManager->SaveCardsData();
        sellingItemManager->SaveCardsData();
        sellingItemManager->SaveSellingActiveSlote();
    }

    // More items on sale than slots: each gets a slot of its own at the end of the row.
    bool grown = false;
    // With 3 slots and 5 items on sale two slots are added. The loop ends early if a slot object
    // cannot be made.
    while (sellingItemManager->sellingSlotePoint.slote.size() < records.size()) {
        if (!AppendSlot()) break;
        grown = true;
    }
    if (grown) {
        Log::Warning("PawnShop: more items on sale than slots; slots were added for them");
        sellingItemManager->SaveSellingPoint();
    }
}

void PawnShop::RestoreItem(size_t k) {
    auto& record = sellingItemManager->sellingActiveSlotes[k];
    const auto& buttons = sellingItemManager->sellingSlotePoint.sloteButton;
    Button* main = k < buttons.size() ? buttons[k] : nullptr;
    GameObject* slot = main ? main->gameObject() : nullptr;
    GameObject* panel = Panel(slot);
    // Covers a position beyond the row, a slot that could not be made and a slot without a panel.
    // The record is kept; only its display is skipped.
    if (!panel) {
        Log::Error("PawnShop: no slot to show item " + std::to_string(record.SpriteSellingImageNumber));
        return;
    }
    // Links the record to the panel made in this run. RecordOfPanel depends on it, and through it
    // so does the check in RemoveSlote that keeps an occupied slot from being removed.
    record.SellingObject = panel;
    panel->SetActive(true);
    Show(RemoveButton(slot), false);
    if (Image* background = Background(slot)) background->sprite = kItemsSloteSprite;
    if (Image* picture = Picture(panel))
        picture->sprite =
            Engine::Get().library.LoadSprite(fmt::format("Level1/{0}", record.SpriteSellingImageNumber)).value_or("");
    if (Text* price = PriceLabel(panel)) price->text = money::Format(record.SellingAmount);

    GameObject* sell = SellButton(panel);
    // With this flag set the asking price is still open: slider and tick are shown and the sell
    // button waits. Otherwise the price is settled and only the sell button is offered.
    if (record.ForActiveSliderPrice) {
        if (auto* slider = Part<Slider>(PriceSlider(panel))) {
            // The low end is also what AskingPriceGain takes as the item's value when it works out
            // the gain.
            slider->minValue = static_cast<float>(record.SellingAmount);
            slider->maxValue = static_cast<float>(PriceCeiling(record.SellingAmount));
            // The slider's value stays within its new range, as the range change clamps it.
            slider->SetValueWithoutNotify(slider->value());
            // Old listeners go first, so that one movement of the slider runs the handler once,
            // with this record's position.
            slider->RemoveAllListeners();
            slider->AddListener(this, "OnSliderValueChanged", {panel, static_cast<int32_t>(k), PriceSlider(panel)});
        }
        Show(PriceSlider(panel), true);
        Show(TickButton(panel), true);
        if (auto* b = Part<Button>(sell)) b->interactable = false;
        PlayClip(sell, "SellBtnIdelAnim");
        if (auto* tick = Part<Button>(TickButton(panel))) {
            tick->RemoveAllListeners();
            tick->AddListener(this, "PriceDoneBtn", {panel, static_cast<int32_t>(k)});
        }
    } else {
        if (auto* b = Part<Button>(sell)) b->interactable = true;
        PlayClip(sell, "SellBtnAnim");
        Show(PriceSlider(panel), false);
        Show(TickButton(panel), false);
    }
    // An occupied slot no longer reacts to its main button, so AddOfferBtn cannot be started from
    // it.
    main->enabled = false;
    if (auto* b = Part<Button>(sell)) {
        b->RemoveAllListeners();
        b->AddListener(this, "CheckOrderBtn", {static_cast<int32_t>(k)});
    }
}

// Gives each sell button its record's present position. The number is fixed when bound: if record
// 0 of three goes, the former record 1 must send 0 from then on, or its button would open another
// item's offer.
void PawnShop::BindSellButtons() {
    auto& records = sellingItemManager->sellingActiveSlotes;
    for (size_t i = 0; i < records.size(); ++i) {
        if (auto* b = Part<Button>(SellButton(records[i].SellingObject))) {
            b->RemoveAllListeners();
            b->AddListener(this, "CheckOrderBtn", {static_cast<int32_t>(i)});
        }
    }
}

// Listeners are attached by name, so strings such as "RemoveSlote", "CheckOrderBtn" and
// "PriceDoneBtn" must stay the same here and in the AddListener calls above.
void PawnShop::Reflect(Reflector& r) {
    r.Field("HintCharacter", HintCharacter);
    r.Field("hintText", hintText);
    r.Field("CharacterText", CharacterText);
    r.Field("OkBtn", OkBtn);
    r.Field("Hint2Character", Hint2Character);
    r.Field("hint2Text", hint2Text);
    r.Field("Character2Text", Character2Text);
    r.Field("Ok2Btn", Ok2Btn);
    r.Field("Hint3Character", Hint3Character);
    r.Field("hint3Text", hint3Text);
    r.Field("Character3Text", Character3Text);
    r.Field("Ok3Btn", Ok3Btn);
    r.Field("TotalAmountValue", TotalAmountValue);
    r.Field("SellingSlote", SellingSlote);
    r.Field("SloteParentObject", SloteParentObject);
    r.Field("parentObject", parentObject);
    r.Field("CardObject", CardObject);
    r.Field("cardManager", cardManager);
    r.Field("sellingItemManager", sellingItemManager);
    r.Field("InventoryObject", InventoryObject);
    r.Field("selectedButtonObj", selectedButtonObj);
    r.Field("OfferPanal", OfferPanal);
    r.Field("SubOfferPanals", SubOfferPanals);
    r.Field("SellingItem", SellingItem);
    r.Field("OfferPriceTexts", OfferPriceTexts);
    r.Field("BuyerImg", BuyerImg);
    r.Field("BuyerImage", BuyerImage);
    r.Field("AcceptButton", AcceptButton);
    r.Field("SlotHintIndication", SlotHintIndication);
    r.Field("OfferParticles", OfferParticles);
    r.Field("CloseBtnObj", CloseBtnObj);
    r.Field("slotNumberName", slotNumberName);
    r.Operation("SlotAdd", this, &PawnShop::SlotAdd);
    r.Operation("RemoveSlote", this, &PawnShop::RemoveSlote);
    r.Operation("SellingSloteActive", this, &PawnShop::SellingSloteActive);
    r.Operation("UpdateSlotIndex", this, &PawnShop::UpdateSlotIndex);
    r.Operation("AddOfferBtn", this, &PawnShop::AddOfferBtn);
    r.Operation("ShowInventory", this, &PawnShop::ShowInventory);
    r.Operation("InventoryCloseBtn", this, &PawnShop::InventoryCloseBtn);
    r.Operation("RemoveFromInventory", this, &PawnShop::RemoveFromInventory);
    r.Operation("AddCard", this, &PawnShop::AddCard);
    r.Operation("OnSliderValueChanged", this, &PawnShop::OnSliderValueChanged);
    r.Operation("PriceDoneBtn", this, &PawnShop::PriceDoneBtn);
    r.Operation("CheckOrderBtn", this, &PawnShop::CheckOrderBtn);
    r.Operation("DeclineButtonPress", this, &PawnShop::DeclineButtonPress);
    r.Operation("AcceptOffer", this, &PawnShop::AcceptOffer);
    r.Operation("CloseOfferPanalBtn", this, &PawnShop::CloseOfferPanalBtn);
    r.Operation("DealyAmountShow", this, &PawnShop::DealyAmountShow);
    r.Operation("someDelay", this, &PawnShop::someDelay);
    r.Operation("ShowHintPopup", this, &PawnShop::ShowHintPopup);
    r.Operation("ShowHint2Popup", this, &PawnShop::ShowHint2Popup);
    r.Operation("ShowHint3Popup", this, &PawnShop::ShowHint3Popup);
    r.Operation("OkBtnPress", this, &PawnShop::OkBtnPress);
    r.Operation("OkBtn2Press", this, &PawnShop::OkBtn2Press);
    r.Operation("OkBtn3Press", this, &PawnShop::OkBtn3Press);
}

}  // namespace sb
