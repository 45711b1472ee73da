#include "inventory/CardManager.h"

#include "inventory/SavedFile.h"
#include "platform/engine/Log.h"

namespace sb {

void CardManager::LoadCardsData() {
    const auto path = saved::PathOf(kFileName);
    Json json;
    switch (saved::ReadJson(path, json)) {
        case saved::Found::Missing:
            Log::Warning("No saved card data found.");
            return;
        case saved::Found::Rejected:
            cardsList.clear();
            return;
        case saved::Found::Parsed:
            break;
    }
    std::vector<CardData> loaded;
    CardDataListWrapper wrapper(loaded);
    std::string why;
    if (!json.is_object() || !json.contains("cards")) {
        why = "it has no \"cards\" list";
    } else if (!RecordFromJson(json, wrapper, why)) {
        why = "cards " + why;
    } else if (!saved::EveryElementHas(json["cards"], {"spriteName", "amount"}, why)) {
        why = "cards " + why;
    }
    if (!why.empty()) {
        saved::Reject(path, why);
        cardsList.clear();
        return;
    }
    cardsList = std::move(loaded);
}

void CardManager::SaveCardsData() {
    const CardDataListWrapper wrapper(cardsList);
    saved::WriteJson(saved::PathOf(kFileName), RecordToJson(wrapper));
}

void CardManager::RemoveCardFromList(std::string spriteName, int32_t amount) {
    for (auto it = cardsList.begin(); it != cardsList.end(); ++it) {
        if (it->spriteName == spriteName && it->amount == amount) {
            cardsList.erase(it);
            Log::Info("Card removed: " + spriteName);
            SaveCardsData();
            return;
        }
    }
    Log::Warning("Card not found!");
}

void CardManager::Reflect(Reflector& r) {
    r.Field("cardsList", cardsList);
    r.Operation("LoadCardsData", this, &CardManager::LoadCardsData);
    r.Operation("SaveCardsData", this, &CardManager::SaveCardsData);
    r.Operation("RemoveCardFromList", this, &CardManager::RemoveCardFromList);
}

}  // namespace sb
