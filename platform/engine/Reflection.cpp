/*
 * Looks a field up by name by running the owner's whole Reflect with a visitor that keeps the
 * matching reference. Nothing is cached, so each lookup costs a full pass over the fields. The
 * ValueRef found points into the component or record itself and is valid only while that storage
 * stays in place.
 */
#include "platform/engine/Reflection.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"

namespace sb {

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

namespace {
class MemberFinder final : public Reflector {
public:
    explicit MemberFinder(std::string_view wanted) : wanted(wanted) {}
    void Visit(const char* name, ValueRef value) override {
        // Reflect cannot be stopped early, so later fields still arrive here; the first match
        // wins.
        if (!found && wanted == name) {
            found = true;
            result = value;
        }
    }
    std::string_view wanted;
    bool found = false;
    ValueRef result;
};
}  // namespace

GameObject* ComponentObject(const Component* component) { return component ? component->gameObject() : nullptr; }

// Dereferences `component` unchecked, so callers rule out null first, as the ComponentRef member
// operation does. `out` is left untouched when no field matches.
bool ComponentMember(Component* component, std::string_view name, ValueRef& out) {
    MemberFinder f(name);
    component->Reflect(f);
    if (f.found) out = f.result;
    return f.found;
}

bool RecordMember(void* record, void (*reflect)(void*, Reflector&), std::string_view name, ValueRef& out) {
    MemberFinder f(name);
    reflect(record, f);
    if (f.found) out = f.result;
    return f.found;
}

}  // namespace sb
