// A loaded scene: its name, build index, root objects, the templates it declares and the
// objects destroyed while it was active (kept until it unloads).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace sb {

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    int buildIndex() const { return index; }

    GameObject* CreateRoot(std::string objectName);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
    // An object by its path from a root ("Canvas/Panel/Label"); null when there is none.
    GameObject* Find(std::string_view path) const;

    const Prefab* AddPrefab(std::string prefabName, std::function<void(GameObject&)> build);
    const Prefab* FindPrefab(std::string_view prefabName) const;

private:
    friend class GameObject;
    friend class Engine;
    std::string sceneName;
    int index;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::unique_ptr<Prefab>> prefabs;
    std::vector<std::unique_ptr<GameObject>> graveyard;
};

}  // namespace sb
