#include "inventory/CardObject.h"

#include "core/Money.h"
#include "platform/engine/Engine.h"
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
    if (auto* image = picture ? picture->GetComponent<Image>() : nullptr)
        image->sprite = engine.library.LoadSprite("Level1/" + card.spriteName).value_or("");
    if (auto* label = value ? value->GetComponent<Text>() : nullptr) label->text = money::Format(card.amount);
    return button ? button->GetComponent<Button>() : nullptr;
}

}  // namespace sb
