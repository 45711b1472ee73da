#include "platform/engine/Reflection.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "platform/engine/GameObject.h"
#include "platform/media/Library.h"

namespace sb {

Json FloatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

std::string ArgText(const Arg& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
                return v;
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, float>)
                return fmt::format("{}", v);
            else if constexpr (std::is_same_v<V, int32_t>)
                return std::to_string(v);
            else
                return v ? v->Path() : std::string("null");
        },
        arg);
}

Json ArgJson(const Arg& arg) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, GameObject*>)
                return v ? Json(v->Path()) : Json(nullptr);
            else if constexpr (std::is_same_v<V, float>)
                return FloatJson(v);
            else
                return Json(v);
        },
        arg);
}

Json ObjectView(const GameObject* object) {
    if (!object || object->IsDestroyed()) return nullptr;
    Json view = Json::object();
    view["active"] = object->activeInHierarchy();
    for (auto& c : object->Components()) c->ViewProperties(view);
    return view;
}

Json ComponentView(const Component* component) {
    if (!component) return nullptr;
    return ObjectView(component->gameObject());
}

GameObject* ComponentObject(const Component* component) { return component ? component->gameObject() : nullptr; }

bool ComponentMember(Component* component, std::string_view name, ValueRef& out) {
    detail::MemberFinder f(name);
    component->Reflect(f);
    if (f.found) out = f.result;
    return f.found;
}

std::string PrefabName(const Prefab* prefab) { return prefab ? prefab->name : std::string(); }
std::string ClipName(const AudioClip* clip) { return clip ? clip->name : std::string(); }

}  // namespace sb
