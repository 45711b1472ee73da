/*
 * Keeps the card list and its JSON file in step: loading goes through the shared list reader, and
 * a removal rewrites the whole file at once. Code that appends to cardsList itself has to call
 * SaveCardsData afterwards.
 */
#include "inventory/CardManager.h"

#include "inventory/SavedFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {

void CardManager::LoadCardsData() {
    Json json;
    saved::LoadList<CardDataListWrapper>(kFileName, "cards", {"spriteName", "amount"}, cardsList, json);
}

void CardManager::SaveCardsData() {
    const CardDataListWrapper wrapper(cardsList);
    saved::WriteJson(kFileName, RecordToJson(wrapper));
}

void CardManager::RemoveCardFromList(std::string spriteName, int32_t amount) {
    for (auto it = cardsList.begin(); it != cardsList.end(); ++it) {
        if (it->spriteName == spriteName && it->amount == amount) {
            // Erasing invalidates `it`, so the loop must end here; of two equal cards the second
            // stays in the list.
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
