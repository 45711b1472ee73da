// The JSON of reflected values: plain records written and read with their members in
// declaration order, and the views of objects the console's `get` answers. Included by the code
// that makes or reads JSON; a component's header needs only Reflection.h.
#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "platform/engine/Reflection.h"

namespace sb {

// A single-precision value as JSON with its shortest decimal form (0.2495894, not the
// 0.24958939850330353 of its widening to double), so that answers read as the game's numbers.
Json FloatJson(float value);
Json ArgJson(const Arg& arg);

// Reads a value from JSON: records keep the members the JSON does not name; a list is replaced
// only when all of it reads. False with a reason on a value of the wrong type.
bool FromJson(const ValueRef& value, const Json& json, std::string& error);

// The view of an object (see Component::ViewProperties): null for none or a destroyed one.
Json ObjectView(const GameObject* object);
Json ComponentView(const Component* component);

// JSON for plain records: members in declaration order.
template <class T>
Json RecordToJson(const T& record) {
    return RefOf(record).ToJson();
}
// Reads a record; members absent from the JSON keep their values. False with a reason on a
// value of the wrong type.
template <class T>
bool RecordFromJson(const Json& json, T& record, std::string& error) {
    return FromJson(RefOf(record), json, error);
}

}  // namespace sb
