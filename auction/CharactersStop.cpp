#include "auction/CharactersStop.h"

#include "platform/engine/Engine.h"
#include "platform/media/Animation.h"

namespace sb {

void CharactersStop::Start() {
    // The walk always takes its full time, even from the final position, so that every
    // customer's board goes up at the same moment.
    Engine::Get().tweens.Move(gameObject(), charactersFinalPos, kWalkSeconds).OnComplete([this] { Arrived(); });
}

void CharactersStop::Arrived() {
    if (auto* animator = gameObject()->GetComponent<Animator>()) animator->SetTrigger(SetTriggers);
    if (CharacterBoard)
        if (auto* anim = CharacterBoard->GetComponent<Animation>()) anim->Play("BoardShowAnim");
}

void CharactersStop::Reflect(Reflector& r) {
    r.Field("charactersFinalPos", charactersFinalPos);
    r.Field("SetTriggers", SetTriggers);
    r.Field("CharacterBoard", CharacterBoard);
}

}  // namespace sb
