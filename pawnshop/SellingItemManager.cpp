/*
 * Moves the slot row, the item cards and the active slots between memory and their JSON files.
 * Records are converted through reflection, while references to scene objects are written as paths
 * and looked up again on load, so a loaded reference may be null. Each Remove method erases from
 * one list and saves only that one, so dropping an item takes both calls with the same position to
 * keep the lists aligned. Awake has to run before LoadSellingPoint, which falls back on the row
 * copied there.
 */
#include "pawnshop/SellingItemManager.h"

#include "inventory/SavedFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {
// A null or destroyed object is written as JSON null, which Resolve reads back as no object.
Json PathOrNull(const GameObject* object) {
    if (!object || object->IsDestroyed()) return nullptr;
    return object->Path();
}

// A reference written as a path names the object again while that object still lives in the
// active scene (a reload within one scene); otherwise it stays empty until the pawn shop binds it.
GameObject* Resolve(const Json& path) {
    if (!path.is_string()) return nullptr;
    Scene* scene = Engine::Get().activeScene();
    return scene ? scene->Find(path.get<std::string>()) : nullptr;
}

Json ActiveSlotesJson(std::vector<SellingActiveSlotes>& list) {
    const ActiveSellingSloteListWrapper wrapper(list);
    Json json = RecordToJson(wrapper);
    for (size_t i = 0; i < list.size(); ++i)
        json["activeSlotes"][i]["SellingObject"] = PathOrNull(list[i].SellingObject);
    return json;
}

Json SlotePointJson(SellingSlotePoint& point) {
    Json json = Json::object();
    json["slote"] = RecordToJson(point.slote);
    Json buttons = Json::array();
    // A null button still takes a place in the array, so that index i means the same slot in both
    // lists.
    for (Button* b : point.sloteButton) buttons.push_back(PathOrNull(b ? b->gameObject() : nullptr));
    json["sloteButton"] = std::move(buttons);
    return json;
}
}  // namespace

void SellingItemManager::Awake() { initialSlotePoint = sellingSlotePoint; }

void SellingItemManager::LoadCardsData() {
    Json json;
    saved::LoadList<SellingCardDataListWrapper>(kCardsFile, "cards", {"spriteName", "amount"}, cardsList, json);
}

void SellingItemManager::SaveCardsData() {
    const SellingCardDataListWrapper wrapper(cardsList);
    saved::WriteJson(kCardsFile, RecordToJson(wrapper));
}

void SellingItemManager::LoadSellingSlotes() {
    Json json;
    const auto found = saved::LoadList<ActiveSellingSloteListWrapper>(
        kActiveFile, "activeSlotes",
        {"ForActiveObject", "ActiveNumberIndex", "SellingAmount", "SpriteSellingImageNumber", "ForActiveSliderPrice",
         "OldSellingAmount"},
        sellingActiveSlotes, json);
    // Only a parsed file has entries to pair with the list; otherwise the list stays as LoadList
    // left it.
    if (found != saved::Found::Parsed) return;
    const Json& entries = json["activeSlotes"];
    for (size_t i = 0; i < sellingActiveSlotes.size(); ++i)
        sellingActiveSlotes[i].SellingObject = Resolve(entries[i].value("SellingObject", Json()));
}

void SellingItemManager::SaveSellingActiveSlote() {
    saved::WriteJson(kActiveFile, ActiveSlotesJson(sellingActiveSlotes));
}

void SellingItemManager::LoadSellingPoint() {
    Json json;
    switch (saved::ReadJson(kPointFile, json)) {
        case saved::Found::Missing:
            return;
        case saved::Found::Rejected:
            sellingSlotePoint = initialSlotePoint;
            return;
        case saved::Found::Parsed:
            break;
    }
    // Decoded into a local first, so that a failure halfway never leaves a half-filled row in use.
    SellingSlotePoint loaded;
    std::string why;
    if (!json.is_object() || !json.contains("slote"))
        why = "it has no \"slote\" list";
    else if (!RecordFromJson(json["slote"], loaded.slote, why))
        why = "slote " + why;
    // An empty reason means both checks passed; the "slote " prefix marks a failed decode even if
    // the decoder gave no text.
    if (!why.empty()) {
        saved::Reject(kPointFile, why);
        sellingSlotePoint = initialSlotePoint;
        return;
    }
    // Only the number of slots matters; the button list always matches it.
    const Json buttons = json.value("sloteButton", Json::array());
    // With 3 slots and 1 saved path the list gets 3 entries, the last two null; with 5 paths the
    // last two are ignored.
    loaded.sloteButton.assign(loaded.slote.size(), nullptr);
    for (size_t i = 0; i < loaded.slote.size() && buttons.is_array() && i < buttons.size(); ++i)
        if (GameObject* o = Resolve(buttons[i])) loaded.sloteButton[i] = o->GetComponent<Button>();
    sellingSlotePoint = std::move(loaded);
}

void SellingItemManager::SaveSellingPoint() { saved::WriteJson(kPointFile, SlotePointJson(sellingSlotePoint)); }

void SellingItemManager::RemoveCardFromList(int32_t indexToRemove) {
    if (indexToRemove < 0 || static_cast<size_t>(indexToRemove) >= cardsList.size()) {
        Log::Warning("Invalid index! Unable to remove card.");
        return;
    }
    // Later entries move down one: after removing 1 of 3, the former entry 2 is at 1, so positions
    // held elsewhere must be taken again.
    cardsList.erase(cardsList.begin() + indexToRemove);
    Log::Info("Card removed at index: " + std::to_string(indexToRemove));
    SaveCardsData();
}

// The argument is a position in the list; it is not compared with any entry's own
// ActiveNumberIndex, and the remaining entries keep their stored numbers.
void SellingItemManager::RemoveSellingSloteByIndex(int32_t activeNumberIndex) {
    if (activeNumberIndex < 0 || static_cast<size_t>(activeNumberIndex) >= sellingActiveSlotes.size()) {
        Log::Warning("No selling slote found with ActiveNumberIndex: " + std::to_string(activeNumberIndex));
        return;
    }
    sellingActiveSlotes.erase(sellingActiveSlotes.begin() + activeNumberIndex);
    SaveSellingActiveSlote();
}

void SellingItemManager::Reflect(Reflector& r) {
    r.Field("cardsList", cardsList);
    r.Field("sellingSlotePoint", sellingSlotePoint);
    r.Field("sellingActiveSlotes", sellingActiveSlotes);
    // These names are what CallOperation and Invoke match, so renaming one breaks callers that use
    // the string.
    r.Operation("LoadCardsData", this, &SellingItemManager::LoadCardsData);
    r.Operation("SaveCardsData", this, &SellingItemManager::SaveCardsData);
    r.Operation("LoadSellingSlotes", this, &SellingItemManager::LoadSellingSlotes);
    r.Operation("SaveSellingActiveSlote", this, &SellingItemManager::SaveSellingActiveSlote);
    r.Operation("LoadSellingPoint", this, &SellingItemManager::LoadSellingPoint);
    r.Operation("SaveSellingPoint", this, &SellingItemManager::SaveSellingPoint);
    r.Operation("RemoveCardFromList", this, &SellingItemManager::RemoveCardFromList);
    r.Operation("RemoveSellingSloteByIndex", this, &SellingItemManager::RemoveSellingSloteByIndex);
}

}  // namespace sb
