// How the reward offers reach the scene controllers they serve (GameController,
// TakeItemsToInventary, SelectionScene): by class name, through the fields and operations those
// classes reflect for the console. A missing class, field or operation is logged, never a crash.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace sb {

namespace targets {

// The first component of that class in the active scene (active objects first), or null.
Component* Find(const char* className);
// The object a field refers to: an object field, or the object of a component field.
GameObject* Object(Component* owner, const char* field);
// A component of type T named by a field (a T field, or a field naming an object carrying one).
template <class T>
T* Get(Component* owner, const char* field) {
    GameObject* o = Object(owner, field);
    return o ? o->GetComponent<T>() : nullptr;
}
// Calls an operation by name with the given arguments; false (logged) when it cannot.
bool Call(Component* owner, const char* operation, std::vector<Arg> args = {});

}  // namespace targets
}  // namespace sb
