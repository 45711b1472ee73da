// The auction's cast as scene data: where each character stands and the animator flags they
// use. It drives nothing; the customers walk by their own CharactersStop.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace sb {

class Characters final : public Component {
    SB_COMPONENT(Characters)
public:
    std::vector<Vec3> charactersFinalPos;
    std::vector<GameObject*> AllCharacters;
    std::vector<std::string> AnimatorSetTriggerBool;

    void Start() override { StartCoroutine(Settle()); }
    void Reflect(Reflector& r) override {
        r.Field("charactersFinalPos", charactersFinalPos);
        r.Field("AllCharacters", AllCharacters);
        r.Field("AnimatorSetTriggerBool", AnimatorSetTriggerBool);
    }

private:
    // Waits out the customers' walk and ends; nothing depends on it.
    Routine Settle() { co_await WaitForSeconds{2.f}; }
};

}  // namespace sb
