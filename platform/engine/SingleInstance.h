// The single-instance pattern of objects that outlive their scene: the first copy records
// itself and survives scene loads; a later copy finds the slot taken and destroys its object.
#pragma once
#include "platform/engine/Engine.h"

namespace sb {

// Called from Awake. False when another instance already lives (this copy is being destroyed).
template <class T>
bool ClaimSingleInstance(T*& slot, T* self) {
    if (slot && slot != self) {
        Engine::Get().Destroy(self->gameObject());
        return false;
    }
    slot = self;
    Engine::Get().DontDestroyOnLoad(self->gameObject());
    return true;
}

// Called from OnDestroy: only the recorded instance clears the slot.
template <class T>
void ReleaseSingleInstance(T*& slot, T* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace sb
