/*
 * Builds and searches a scene's tree of root objects and its list of prefabs, owning both through
 * unique_ptr, so the raw pointers handed out stay valid while the vectors grow.
 */
#include "platform/engine/Scene.h"

namespace sb {

Scene::Scene(std::string n, int i) : sceneName(std::move(n)), index(i) {}
Scene::~Scene() = default;

GameObject* Scene::CreateRoot(std::string objectName) {
    auto o = std::make_unique<GameObject>(std::move(objectName));
    o->SetScene(this);
    auto* raw = o.get();
    roots.push_back(std::move(o));
    GameObject::TreeChanged();
    return raw;
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const auto first = path.substr(0, slash);
    for (auto& r : roots) {
        // Roots may share a name: when "A/B" is not found under the first "A", the search goes on
        // to the next one.
        if (r->IsDestroyed() || r->name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

const Prefab* Scene::AddPrefab(std::string prefabName, std::function<void(GameObject&)> build) {
    auto p = std::make_unique<Prefab>();
    p->name = std::move(prefabName);
    p->build = std::move(build);
    prefabs.push_back(std::move(p));
    return prefabs.back().get();
}

// With duplicate names the prefab added first wins.
const Prefab* Scene::FindPrefab(std::string_view prefabName) const {
    for (auto& p : prefabs)
        if (p->name == prefabName) return p.get();
    return nullptr;
}

}  // namespace sb
