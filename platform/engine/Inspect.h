// The inspection behind the console's `get` and the tests: PATH is Class[i].field[j].field…,
// the i-th component of that class (active scene first, then the surviving objects, depth
// first, active or not), or a registered single instance that is not a component.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"

namespace sb {

class Engine;

// A root for PATH that is not a component (a plain single instance or class-wide fields).
// Components of the class, when there are any, are found first.
void RegisterInspectable(std::string className, std::function<ValueRef()> root);

// Components whose class is `className`, in the order described above.
std::vector<Component*> ComponentsOfClass(const Engine& engine, std::string_view className);

// The value at PATH as JSON; false with the reason for an unknown class, field or index.
bool Inspect(const Engine& engine, std::string_view path, Json& out, std::string& error);

// The value at PATH itself, resolved as Inspect does (the same errors), for a caller that reads
// it typed (ValueRef::As, ValueRef::Object) instead of as JSON. A path naming a component alone
// is refused: it has no one value.
bool InspectRef(const Engine& engine, std::string_view path, ValueRef& out, std::string& error);

// Every field of a component as one JSON object.
Json ComponentFields(Component& component);

}  // namespace sb
