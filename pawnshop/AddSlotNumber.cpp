/*
 * Checks the slot's first child each frame and picks the clip by whether that child is active in
 * the hierarchy; a missing child counts as an empty slot.
 */
#include "pawnshop/AddSlotNumber.h"

#include "platform/engine/GameObject.h"

namespace sb {

void AddSlotNumber::Start() {
    animationComponent = gameObject()->GetComponent<Animation>();
    // Both names are set here, replacing whatever the scene stored.
    idleClip = "ObjectIdelEffect";
    scaleClip = "ObjectScaleEffect";
}

void AddSlotNumber::Update() {
    if (!animationComponent) return;
    GameObject* panel = gameObject()->GetChild(0);
    const std::string& wanted = panel && panel->activeInHierarchy() ? idleClip : scaleClip;
    if (animationComponent->clip() != wanted || !animationComponent->isPlaying()) animationComponent->Play(wanted);
}

void AddSlotNumber::Reflect(Reflector& r) {
    r.Field("ButtonNumber", ButtonNumber);
    r.Field("animationComponent", animationComponent);
    r.Field("idleClip", idleClip);
    r.Field("scaleClip", scaleClip);
}

}  // namespace sb
