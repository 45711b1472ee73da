/*
 * Builds the visible copy of a card from a template, filling in whichever parts the template has
 * and skipping the others. Only the button is handed back, so that each screen can bind its own
 * action to it.
 */
#include "inventory/CardObject.h"

#include "core/Money.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb {

Button* MakeCardObject(const Prefab* cardObject, GameObject* parent, const CardData& card) {
    Engine& engine = Engine::Get();
    GameObject* object = engine.Instantiate(cardObject, parent);
    if (!object) return nullptr;
    object->transform.localScale = {1, 1, 1};
    GameObject* picture = object->GetChild(0);
    GameObject* value = object->GetChild(1);
    GameObject* button = object->GetChild(2);
    // A picture that cannot be loaded leaves an empty sprite name, replacing whatever the template
    // showed.
    if (auto* image = picture ? picture->GetComponent<Image>() : nullptr)
        image->sprite = engine.library.LoadSprite("Level1/" + card.spriteName).value_or("");
    if (auto* label = value ? value->GetComponent<Text>() : nullptr) label->text = money::Format(card.amount);
    // A template with a "Name" label shows the item's name from the catalogue.
    if (auto* label = object->Find("Name") ? object->Find("Name")->GetComponent<Text>() : nullptr) {
        // The catalogue is keyed by sprite name. With no entry for the card, the label keeps the
        // template's text.
        const Json* items = engine.library.ContentFile("items.json");
        if (items && items->is_object() && items->contains(card.spriteName) && (*items)[card.spriteName].is_object())
            label->text = ValueOr((*items)[card.spriteName], "name", std::string());
    }
    return button ? button->GetComponent<Button>() : nullptr;
}

}  // namespace sb
