/*
 * Keeps the scene tree's links in step: an object sits in exactly one owning list, its parent's
 * children or its scene's roots, and its parent pointer says which. Moving between parents takes
 * the owning pointer out of one list and puts it in another, so the object's address stays the
 * same. Changes of structure or order bump both thread-wide version counters, on which the
 * engine's component list and the inspection caches rely. Lookups and positions are worked out by
 * walking the tree at each call.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace sb {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// Bumps the tree version alone, since activation changes what a frame visits but not which objects
// exist; caches keyed on the structure version stay valid.
void GameObject::SetActive(bool value) {
    if (active == value) return;
    active = value;
    ++treeVersion;
}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parentObject)
        if (!o->active || o->destroyed) return false;
    return true;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    size_t start = 0;
    // "A/B" has size 3: the parts start at 0 and 2, then start becomes 4 and the loop ends. An
    // empty path still runs once, looking for a child with an empty name.
    while (current && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        const GameObject* next = nullptr;
        for (auto& c : current->children)
            if (!c->destroyed && c->name == part) {
                next = c.get();
                break;
            }
        current = next;
        start = end + 1;
    }
    return const_cast<GameObject*>(current);
}

int GameObject::GetSiblingIndex() const {
    // An object without a parent must have a scene here, as its siblings are that scene's roots.
    const auto& list = parentObject ? parentObject->children : owningScene->roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parentObject ? parentObject->children : owningScene->roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    const int last = static_cast<int>(list.size()) - 1;
    const int to = std::clamp(index, 0, last);
    if (from == to) return;
    auto self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The target counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    list.insert(list.begin() + to, std::move(self));
    TreeChanged();
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

std::unique_ptr<GameObject> GameObject::Detach(GameObject* child) {
    auto& list = child->parentObject ? child->parentObject->children : child->owningScene->roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == child) {
            auto owned = std::move(*it);
            list.erase(it);
            owned->parentObject = nullptr;
            TreeChanged();
            return owned;
        }
    }
    return nullptr;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    child->parentObject = this;
    // The whole subtree takes the new parent's scene, which may differ from its old one.
    child->SetScene(owningScene);
    const auto at = index < 0 || index > childCount() ? children.end() : children.begin() + index;
    children.insert(at, std::move(child));
    TreeChanged();
}

void GameObject::SetScene(Scene* s) {
    owningScene = s;
    for (auto& c : children) c->SetScene(s);
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parentObject) {
        SetAsLastSibling();
        return;
    }
    for (const GameObject* p = newParent; p; p = p->parentObject)
        if (p == this) return;  // would make a cycle
    // From here this local pointer owns the object itself, so it must be handed to a list before
    // returning.
    auto self = Detach(this);
    if (!self) return;
    if (newParent) {
        newParent->AdoptChild(std::move(self), -1);
    } else {
        self->parentObject = nullptr;
        owningScene->roots.push_back(std::move(self));
        TreeChanged();
    }
}

std::string GameObject::Path() const {
    if (!parentObject) return name;
    return parentObject->Path() + "/" + name;
}

Vec3 GameObject::position() const {
    Vec3 p = transform.localPosition;
    // Only offsets are added; the parents' rotation and scale play no part.
    for (const GameObject* o = parentObject; o; o = o->parentObject) p = p + o->transform.localPosition;
    return p;
}

void GameObject::SetPosition(Vec3 world) {
    transform.localPosition = parentObject ? world - parentObject->position() : world;
}

GameObject* GameObject::CreateChild(std::string childName) {
    auto child = std::make_unique<GameObject>(std::move(childName));
    auto* raw = child.get();
    AdoptChild(std::move(child), -1);
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Owner and list entry are set before the engine is told, so the component is already
    // reachable from its object.
    component->owner = this;
    Component* raw = component.get();
    components.push_back(std::move(component));
    TreeChanged();
    if (Engine::Exists()) Engine::Get().OnComponentAdded(raw);
}

}  // namespace sb
