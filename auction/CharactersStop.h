// A customer walking to their place at the start of an auction: a three-second walk, then the
// arrival trigger on the character's animator and the board raised. Reads no game state.
#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sb {

class CharactersStop final : public Component {
    SB_COMPONENT(CharactersStop)
public:
    Vec3 charactersFinalPos;  // world position, canvas pixels
    std::string SetTriggers;
    GameObject* CharacterBoard = nullptr;  // clip "BoardShowAnim"

    static constexpr float kWalkSeconds = 3.f;

    void Start() override;
    void Reflect(Reflector& r) override;

private:
    void Arrived();
};

}  // namespace sb
