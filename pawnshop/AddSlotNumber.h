// On each selling slot: the slot's entry in the slot row, and its look, which follows whether
// the slot holds an item (idle clip) or is empty (the inviting scale clip).
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/media/Animation.h"

namespace sb {

class AddSlotNumber final : public Component {
    SB_COMPONENT(AddSlotNumber)
public:
    int32_t ButtonNumber = 0;  // written by the pawn shop, read by nobody
    Animation* animationComponent = nullptr;
    std::string idleClip;
    std::string scaleClip;

    void Start() override;
    // Keeps the clip that fits the slot playing; a clip already playing goes on undisturbed.
    void Update() override;
    void Reflect(Reflector& r) override;
};

}  // namespace sb
