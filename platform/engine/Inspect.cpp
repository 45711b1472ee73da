#include "platform/engine/Inspect.h"

#include <cctype>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {
std::map<std::string, std::function<ValueRef()>, std::less<>>& Registry() {
    thread_local std::map<std::string, std::function<ValueRef()>, std::less<>> registry;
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

namespace {
// The wanted component of a class (null when there are fewer), and how many were seen. The walk
// ends at the one asked for; only a miss counts them all (for the message). Answers are kept
// while the trees' structure stands still (GameObject::StructureVersion: activation does not
// count, the walk takes active and inactive objects alike), so that a driver asking every few
// frames walks rarely.
std::pair<Component*, size_t> FindComponent(const Engine& engine, const std::string& className, size_t wanted) {
    struct Cache {
        const Engine* engine = nullptr;
        uint64_t version = 0;
        std::map<std::pair<std::string, size_t>, std::pair<Component*, size_t>> found;
    };
    thread_local Cache cache;
    if (cache.engine != &engine || cache.version != GameObject::StructureVersion()) {
        cache.found.clear();
        cache.engine = &engine;
        cache.version = GameObject::StructureVersion();
    }
    const auto key = std::make_pair(className, wanted);
    if (auto it = cache.found.find(key); it != cache.found.end()) return it->second;
    size_t seen = 0;
    Component* component = nullptr;
    engine.ForEachObjectUntil([&](GameObject& o) {
        for (auto& c : o.Components()) {
            const char* name = c->TypeName();
            if (name[0] == className[0] && className == name && seen++ == wanted) return component = c.get(), true;
        }
        return false;
    });
    return cache.found[key] = {component, seen};
}
}  // namespace

Json ComponentFields(Component& component) {
    class Builder final : public Reflector {
    public:
        void Visit(const char* name, ValueRef value) override { out[name] = value.ToJson(); }
        Json out = Json::object();
    } b;
    component.Reflect(b);
    return std::move(b.out);
}

namespace {
// A path as parsed, and what its class and first field resolved to while the trees' structure
// stood still: a driver asking for the same paths every few frames parses each once and walks
// the reflection again only after an object was made, moved or destroyed or a component added
// (a component's fields stay where they are for its life, and it cannot end without such a
// change).
struct ParsedPath {
    bool ok = false;
    std::string error;
    std::string root;
    long rootIndex = -1;
    std::vector<Step> steps;
    const Engine* engine = nullptr;
    uint64_t version = 0;
    Component* component = nullptr;
    size_t seen = 0;
    ValueRef first;
    bool firstFound = false;
};

ParsedPath& Parsed(std::string_view path) {
    thread_local std::unordered_map<std::string, ParsedPath> parsed;
    if (auto it = parsed.find(std::string(path)); it != parsed.end()) return it->second;
    // A script may name many paths once each: the cache forgets them all rather than grow.
    if (parsed.size() >= 4096) parsed.clear();
    ParsedPath& p = parsed[std::string(path)];
    p.ok = ParseSteps(path, p.root, p.rootIndex, p.steps, p.error);
    return p;
}

// The component (or single instance) PATH starts at and its first field; `fields` is set
// instead for a path that names a component alone.
bool ResolveRoot(const Engine& engine, ParsedPath& p, ValueRef& current, size_t& first, Component*& fields,
                 std::string& error) {
    fields = nullptr;
    first = 0;
    const size_t wanted = p.rootIndex < 0 ? 0 : static_cast<size_t>(p.rootIndex);
    if (p.engine != &engine || p.version != GameObject::StructureVersion()) {
        std::tie(p.component, p.seen) = FindComponent(engine, p.root, wanted);
        p.firstFound = p.component && !p.steps.empty() && !p.steps[0].field.empty() &&
                       ComponentMember(p.component, p.steps[0].field, p.first);
        p.engine = &engine;
        p.version = GameObject::StructureVersion();
    }
    Component* component = p.component;
    if (!component && p.seen > 0)
        return error = "index " + std::to_string(wanted) + " of " + p.root + " out of range (" +
                       std::to_string(p.seen) + ")",
               false;
    if (!component) {
        auto it = Registry().find(p.root);
        if (it == Registry().end()) return error = "unknown class " + p.root, false;
        if (p.rootIndex > 0)
            return error = "index " + std::to_string(p.rootIndex) + " of " + p.root + " out of range (1)", false;
        current = it->second();
        if (!current) return error = p.root + " has no living instance", false;
        return true;
    }
    if (p.steps.empty()) return fields = component, true;
    if (p.steps[0].field.empty()) return error = "index on a component", false;
    if (!p.firstFound) return error = "unknown field " + p.root + "." + p.steps[0].field, false;
    current = p.first;
    first = 1;
    return true;
}

bool ResolveSteps(const ParsedPath& p, size_t first, ValueRef& current, std::string& error) {
    for (size_t s = first; s < p.steps.size(); ++s) {
        const Step& step = p.steps[s];
        ValueRef next;
        const bool found = step.field.empty() ? current.ops->element(current.ptr, static_cast<size_t>(step.index), next)
                                              : current.ops->member(current.ptr, step.field, next);
        if (!found) {
            // Only a miss spells out where it happened.
            std::string where = p.root;
            for (size_t k = first; k < s; ++k)
                where +=
                    p.steps[k].field.empty() ? "[" + std::to_string(p.steps[k].index) + "]" : "." + p.steps[k].field;
            return error = step.field.empty() ? "index " + std::to_string(step.index) + " out of range at " + where
                                              : "unknown field " + step.field + " at " + where,
                   false;
        }
        current = next;
    }
    return true;
}
}  // namespace

bool Inspect(const Engine& engine, std::string_view path, Json& out, std::string& error) {
    ParsedPath& p = Parsed(path);
    if (!p.ok) return error = p.error, false;
    ValueRef current;
    size_t first = 0;
    Component* fields = nullptr;
    if (!ResolveRoot(engine, p, current, first, fields, error)) return false;
    if (fields) {
        out = ComponentFields(*fields);
        return true;
    }
    if (!ResolveSteps(p, first, current, error)) return false;
    out = current.ToJson();
    return true;
}

bool InspectRef(const Engine& engine, std::string_view path, ValueRef& out, std::string& error) {
    ParsedPath& p = Parsed(path);
    if (!p.ok) return error = p.error, false;
    size_t first = 0;
    Component* fields = nullptr;
    if (!ResolveRoot(engine, p, out, first, fields, error)) return false;
    if (fields) return error = std::string(path) + " is a component, not a value", false;
    return ResolveSteps(p, first, out, error);
}

}  // namespace sb
