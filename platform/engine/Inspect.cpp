#include "platform/engine/Inspect.h"

#include <cctype>
#include <map>

#include "platform/engine/Engine.h"

namespace sb {
namespace {
std::map<std::string, std::function<ValueRef()>, std::less<>>& Registry() {
    static std::map<std::string, std::function<ValueRef()>, std::less<>> registry;
    return registry;
}

struct Step {
    std::string field;  // empty for an index step
    long index = -1;
};

bool ParseSteps(std::string_view path, std::string& root, long& rootIndex, std::vector<Step>& steps,
                std::string& error) {
    size_t i = 0;
    auto ident = [&](std::string& out) {
        const size_t start = i;
        while (i < path.size() && (std::isalnum(static_cast<unsigned char>(path[i])) || path[i] == '_')) ++i;
        out = std::string(path.substr(start, i - start));
        return !out.empty();
    };
    auto index = [&](long& out) {
        ++i;  // '['
        const size_t start = i;
        while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) ++i;
        if (i == start || i >= path.size() || path[i] != ']') return false;
        // An index with more digits than any list could need is refused, not converted.
        if (i - start > 9) return false;
        out = std::stol(std::string(path.substr(start, i - start)));
        ++i;
        return true;
    };
    if (!ident(root)) return error = "expected a class name", false;
    rootIndex = -1;
    if (i < path.size() && path[i] == '[' && !index(rootIndex))
        return error = "bad index in " + std::string(path), false;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            Step s;
            if (!ident(s.field)) return error = "expected a field name in " + std::string(path), false;
            steps.push_back(std::move(s));
        } else if (path[i] == '[') {
            Step s;
            if (!index(s.index)) return error = "bad index in " + std::string(path), false;
            steps.push_back(std::move(s));
        } else {
            return error = "unexpected '" + std::string(1, path[i]) + "' in " + std::string(path), false;
        }
    }
    return true;
}
}  // namespace

void RegisterInspectable(std::string className, std::function<ValueRef()> root) {
    Registry()[std::move(className)] = std::move(root);
}

std::vector<Component*> ComponentsOfClass(const Engine& engine, std::string_view className) {
    std::vector<Component*> out;
    engine.ForEachObject([&](GameObject& o) {
        for (auto& c : o.Components())
            if (className == c->TypeName()) out.push_back(c.get());
    });
    return out;
}

Json ComponentFields(Component& component) {
    detail::JsonBuilder b;
    component.Reflect(b);
    return b.out;
}

bool Inspect(const Engine& engine, std::string_view path, Json& out, std::string& error) {
    std::string root;
    long rootIndex = -1;
    std::vector<Step> steps;
    if (!ParseSteps(path, root, rootIndex, steps, error)) return false;

    const auto components = ComponentsOfClass(engine, root);
    size_t first = 0;
    ValueRef current;
    Component* component = nullptr;
    if (!components.empty()) {
        const size_t i = rootIndex < 0 ? 0 : static_cast<size_t>(rootIndex);
        if (i >= components.size())
            return error = "index " + std::to_string(i) + " of " + root + " out of range (" +
                           std::to_string(components.size()) + ")",
                   false;
        component = components[i];
    } else {
        auto it = Registry().find(root);
        if (it == Registry().end()) return error = "unknown class " + root, false;
        if (rootIndex > 0)
            return error = "index " + std::to_string(rootIndex) + " of " + root + " out of range (1)", false;
        current = it->second();
        if (!current) return error = root + " has no living instance", false;
    }

    if (component) {
        if (steps.empty()) {
            out = ComponentFields(*component);
            return true;
        }
        if (steps[0].field.empty()) return error = "index on a component", false;
        ValueRef ref;
        if (!ComponentMember(component, steps[0].field, ref))
            return error = "unknown field " + root + "." + steps[0].field, false;
        current = ref;
        first = 1;
    }

    std::string where = root;
    for (size_t s = first; s < steps.size(); ++s) {
        const Step& step = steps[s];
        ValueRef next;
        if (step.field.empty()) {
            if (!current.ops->element(current.ptr, static_cast<size_t>(step.index), next))
                return error = "index " + std::to_string(step.index) + " out of range at " + where, false;
            where += "[" + std::to_string(step.index) + "]";
        } else {
            if (!current.ops->member(current.ptr, step.field, next))
                return error = "unknown field " + step.field + " at " + where, false;
            where += "." + step.field;
        }
        current = next;
    }
    out = current.ToJson();
    return true;
}

}  // namespace sb
