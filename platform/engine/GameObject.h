// An object of the scene tree: a name, an active flag, a transform, an ordered list of children
// and the components it carries. Objects are owned by their parent (or their scene); destroyed
// objects stay allocated, detached and marked, until their scene unloads, so that a stale
// reference never points at freed memory.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sb {

class Scene;

struct Transform {
    Vec3 localPosition;
    Vec3 localEulerAngles;  // degrees
    Vec3 localScale{1, 1, 1};
    Vec2 size{100, 100};  // the interface rect's size; its centre is the position
    Vec2 anchor{0.5f, 0.5f};
};

class GameObject {
public:
    explicit GameObject(std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    Transform transform;

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool IsDestroyed() const { return destroyed; }

    GameObject* parent() const { return parentObject; }
    int childCount() const { return static_cast<int>(children.size()); }
    // Null when the index is out of range.
    GameObject* GetChild(int index) const;
    // A descendant by a path of names relative to this object ("Panel/Label").
    GameObject* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Moves this object under a new parent (null: a root of its scene), as the last child.
    void SetParent(GameObject* newParent);
    // Bumps at every change of the object trees of this thread that can change which components
    // a frame visits or in which order: an object made, moved, activated, deactivated or
    // destroyed, a component added, a scene built or unloaded. The engine keeps its per-frame
    // component list while it stands still.
    static uint64_t TreeVersion() { return treeVersion; }
    // Bumps at the same changes except activation and deactivation: what lists every living
    // object, active or not (the inspection's components by class, the console's buttons),
    // stands while it does.
    static uint64_t StructureVersion() { return structureVersion; }
    static void TreeChanged() {
        ++treeVersion;
        ++structureVersion;
    }

    // The names from the scene root down to this object, joined by '/'.
    std::string Path() const;
    Scene* scene() const { return owningScene; }

    // World position: the sum of the local positions up the tree.
    Vec3 position() const;
    void SetPosition(Vec3 world);

    GameObject* CreateChild(std::string childName);

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }

private:
    friend class Scene;
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> Detach(GameObject* child);
    void AdoptChild(std::unique_ptr<GameObject> child, int index);
    void SetScene(Scene* s);

    static inline thread_local uint64_t treeVersion = 0;
    static inline thread_local uint64_t structureVersion = 0;
    bool active = true;
    bool destroyed = false;
    bool surviving = false;
    GameObject* parentObject = nullptr;
    Scene* owningScene = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
};

// A named builder of an object tree: the templates that scenes copy at run time.
// Owned by the scene that declares it (see Scene::AddPrefab).
struct Prefab {
    std::string name;
    // Builds the copy's contents under `root` (already created, named after the template).
    std::function<void(GameObject& root)> build;
};

}  // namespace sb
