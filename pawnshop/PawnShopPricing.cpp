// Putting an inventory item on sale in the selected slot and setting its asking price.
#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/Money.h"
#include "core/PrefKeys.h"
#include "core/SoundManager.h"
#include "pawnshop/PawnShop.h"
#include "pawnshop/SellingSloteParts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace sb {
using namespace slotparts;

namespace {
// "Level1/17" gives "17"; a name without a slash is returned whole.
std::string SpriteNameOf(const std::string& sprite) {
    const size_t slash = sprite.rfind('/');
    return slash == std::string::npos ? sprite : sprite.substr(slash + 1);
}
}  // namespace

// Converting a float outside the 32-bit range is undefined in C++, so NaN and both limits are
// handled before the cast. In range, 2.9 gives 2 and -2.9 gives -2.
int32_t PawnShop::Truncate(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact in single precision; everything at or above it saturates.
    if (value >= 2147483648.f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// For 150 the markup is 112.5, floored to 112, so the ceiling is 262. For 1 it floors to 0, and
// the ceiling equals the value.
int32_t PawnShop::PriceCeiling(int32_t value) {
    const float markup = std::floor(static_cast<float>(value) * 0.75f);
    return money::Add(value, Truncate(markup));
}

bool PawnShop::PictureNumber(const std::string& spriteName, int32_t& number) {
    // Eleven characters is the length of "-2147483648". The limit also keeps the sum below far
    // from overflowing 64 bits.
    if (spriteName.empty() || spriteName.size() > 11) return false;
    int64_t v = 0;
    size_t i = spriteName[0] == '-' ? 1 : 0;
    // A lone "-" has no digits.
    if (i == spriteName.size()) return false;
    for (; i < spriteName.size(); ++i) {
        const char ch = spriteName[i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    if (spriteName[0] == '-') v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    // Only the form the game writes names the same picture again ("017" is not 17's name).
    if (std::to_string(v) != spriteName) return false;
    number = static_cast<int32_t>(v);
    return true;
}

// Remembers the tapped button as the slot to fill; RemoveFromInventory uses it when a card is
// chosen. ShowInventory opens the same overlay without changing that choice.
void PawnShop::AddOfferBtn(int32_t /*num*/) {
    Click();
    selectedButtonObj = Engine::Get().currentSelectedGameObject;
    Show(InventoryObject, true);
}

void PawnShop::ShowInventory() {
    Click();
    Show(InventoryObject, true);
}

void PawnShop::InventoryCloseBtn() {
    Click();
    Show(InventoryObject, false);
}

// Stores the picture name without its folder, so "Level1/17" is kept as "17". This adds the card
// record only; RemoveFromInventory calls SellingSloteActive straight afterwards for the active
// record.
void PawnShop::AddCard(std::string cardSprite, int32_t cardAmount, std::string ActiveCardSprite) {
    if (!sellingItemManager) return;
    sellingItemManager->cardsList.push_back({SpriteNameOf(cardSprite), cardAmount, ActiveCardSprite});
    sellingItemManager->SaveCardsData();
    sellingItemManager->SaveSellingPoint();
}

// All refusals come before the first change, so a rejected tap leaves the card, the slot and both
// stores as they were.
void PawnShop::RemoveFromInventory(std::string spriteName, int32_t amount, std::string buttonNumber) {
    Click();
    if (!cardManager || !sellingItemManager) return;
    // The item goes only into a slot the player selected that is still in the row and empty;
    // otherwise the card stays where it is.
    GameObject* slot = selectedButtonObj;
    // The remembered slot may have been removed since it was tapped, so it is checked for
    // destruction before its position is looked up; -1 means there is no usable slot.
    const int p = slot && !slot->IsDestroyed() ? SlotPosition(slot) : -1;
    GameObject* panel = Panel(slot);
    if (p < 0 || !panel || RecordOfPanel(panel)) {
        Log::Info("PawnShop: select an empty slot before choosing an item");
        return;
    }
    int32_t number = 0;
    if (!PictureNumber(spriteName, number)) {
        Log::Error("PawnShop: item '" + spriteName + "' cannot be put on sale: its picture name is not a number");
        return;
    }
    // The current selection can be any control on screen. Its parent is accepted as the card only
    // if it sits directly in the overlay's card list, because that object is destroyed below.
    GameObject* selected = Engine::Get().currentSelectedGameObject;
    GameObject* card = selected ? selected->parent() : nullptr;
    if (!card || card->parent() != parentObject || card->IsDestroyed()) {
        Log::Warning("PawnShop: no inventory card was tapped");
        return;
    }
    Log::Info("PawnShop: putting item " + buttonNumber + " on sale");
    // The item leaves the inventory and goes on sale in one step.
    SaveStep step;

    Engine::Get().Destroy(card);
    AddCard("Level1/" + spriteName, amount, kItemsSloteSprite);
    if (Image* background = Background(slot)) background->sprite = kItemsSloteSprite;
    // The amount is passed twice: as the asking price, which the slider may raise, and as the
    // item's value, which stays the lower bound for offers. The second true marks the price as
    // still being set.
    SellingSloteActive(p, true, panel, amount, number, true, amount);
    Show(RemoveButton(slot), false);
    panel->SetActive(true);
    GameObject* sell = SellButton(panel);
    // Offers cannot be opened until PriceDoneBtn confirms the price and enables this button.
    if (auto* b = Part<Button>(sell)) b->interactable = false;
    Show(PriceSlider(panel), true);
    if (Image* picture = Picture(panel))
        picture->sprite = Engine::Get().library.LoadSprite("Level1/" + spriteName).value_or("");
    if (Text* price = PriceLabel(panel)) price->text = money::Format(amount);

    auto* slider = Part<Slider>(PriceSlider(panel));
    if (slider) {
        // A slot used before keeps no handler of its earlier item.
        slider->RemoveAllListeners();
        slider->minValue = static_cast<float>(amount);
        slider->maxValue = static_cast<float>(PriceCeiling(amount));
        // The record and the label already hold the starting amount, so no change event is needed.
        // An item worth 150 gets a slider from 150 to 262.
        slider->SetValueWithoutNotify(slider->minValue);
    }
    Show(TickButton(panel), true);
    // The position is looked up only now, because the panel has no record until SellingSloteActive
    // has run.
    int r = -1;
    RecordOfPanel(panel, &r);
    if (slider) slider->AddListener(this, "OnSliderValueChanged", {panel, r, PriceSlider(panel)});
    if (auto* tick = Part<Button>(TickButton(panel))) {
        tick->RemoveAllListeners();
        tick->AddListener(this, "PriceDoneBtn", {panel, r});
    }
    // An occupied slot cannot be tapped to choose another item; AcceptOffer enables the button
    // again after the sale.
    if (Button* main = MainButton(slot)) main->enabled = false;
    Show(InventoryObject, false);

    // Destroying the card above removed only its object in the scene. This takes the item out of
    // the inventory's own list, matched by picture name and amount.
    cardManager->RemoveCardFromList(spriteName, amount);
    cardManager->SaveCardsData();
    BindSellButtons();
    if (Prefs::GetInt(keys::PawnShopSlot2Hint) == 0) {
        StopCoroutine(hintRoutines[1]);
        hintRoutines[1] = StartCoroutine(ShowHint2Popup());
    }
}

void PawnShop::OnSliderValueChanged(float value, GameObject* /*sliderParentObject*/, int32_t /*ActiveSlot*/,
                                    GameObject* slider) {
    // The record is found from the slider itself: its slot's selling panel.
    GameObject* slot = slider && slider->parent() ? slider->parent()->parent() : nullptr;
    // Climbs from the slider to its panel and on to the slot, so the handler does not depend on
    // the bound index, which goes stale when an earlier item is sold.
    GameObject* panel = Panel(slot);
    SellingActiveSlotes* record = RecordOfPanel(panel);
    if (!record) return;
    // Cuts fractions off: 187.6 becomes 187. The change stays in memory while the slider moves,
    // and PriceDoneBtn saves it.
    record->SellingAmount = Truncate(value);
    if (Text* price = PriceLabel(panel)) price->text = money::Format(record->SellingAmount);
}

// sliderObject is the selling panel bound by RemoveFromInventory. The record is found through the
// first child of its slot; the index serves only the log.
void PawnShop::PriceDoneBtn(GameObject* sliderObject, int32_t activeIndexNumber) {
    Click();
    GameObject* panel = sliderObject && sliderObject->parent() ? sliderObject->parent()->GetChild(0) : nullptr;
    SellingActiveSlotes* record = RecordOfPanel(panel);
    if (!record) {
        Log::Warning("PawnShop: no item on sale for this price, index " + std::to_string(activeIndexNumber));
        return;
    }
    Log::Info("PawnShop: price confirmed for item at index " + std::to_string(activeIndexNumber));
    // Cleared before the saves below, so the stored record says that the price is final.
    record->ForActiveSliderPrice = false;
    GameObject* sell = SellButton(panel);
    if (auto* b = Part<Button>(sell)) b->interactable = true;
    if (auto* a = Part<Animation>(sell)) a->Play("SellBtnAnim");
    // With the handlers gone, a late slider movement or a second tick can no longer alter the
    // confirmed price.
    if (auto* slider = Part<Slider>(PriceSlider(panel))) slider->RemoveAllListeners();
    if (auto* tick = Part<Button>(TickButton(panel))) tick->RemoveAllListeners();
    Show(PriceSlider(panel), false);
    Show(TickButton(panel), false);
    SaveStep step;
    sellingItemManager->SaveCardsData();
    sellingItemManager->SaveSellingActiveSlote();
    sellingItemManager->SaveSellingPoint();
}

}  // namespace sb
