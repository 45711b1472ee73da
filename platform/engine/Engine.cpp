#include "platform/engine/Engine.h"

#include <algorithm>
#include <random>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Utf8.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/storage/DiskStorage.h"

namespace sb {
namespace {
// Per thread: a simulation runs one engine on each of its threads.
thread_local Engine* current = nullptr;
}  // namespace

Engine::Engine(EngineConfig cfg)
    : library(cfg.contentDir, cfg.content),
      data(cfg.storage ? cfg.storage : std::make_shared<DiskStorage>(cfg.dataDir)),
      prefs(data),
      config(std::move(cfg)) {
    previous = current;
    current = this;
    GameObject::TreeChanged();  // nothing kept about another engine's trees holds for this one
    survivors = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    analytics = std::make_unique<LocalAnalyticsService>(data, device, [this] { return realtime; });
    if (config.seedGiven) {
        Random::Seed(config.seed);
    } else {
        std::random_device device;
        Random::Seed(static_cast<uint64_t>(device()) << 32 | device());
    }
}

Engine::~Engine() {
    UnloadActive();
    if (survivors) {
        for (auto& r : survivors->roots) TearDown(r.get());
        survivors.reset();
    }
    routines.StopEverything();
    tweens.KillAll();
    // Engines end in the reverse order of their making; one ended out of order leaves the
    // current engine alone.
    if (current == this) current = previous;
}

Engine& Engine::Get() { return *current; }
bool Engine::Exists() { return current != nullptr; }

void Engine::RegisterScene(std::string name, SceneBuild build) {
    registry.push_back({std::move(name), std::move(build)});
}

const std::string& Engine::SceneNameAt(int index) const {
    static const std::string none;
    if (index < 0 || index >= SceneCount()) return none;
    return registry[static_cast<size_t>(index)].name;
}

int Engine::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < registry.size(); ++i)
        if (registry[i].name == name) return static_cast<int>(i);
    return -1;
}

void Engine::LoadScene(std::string_view name) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build");
        return;
    }
    pendingLoad = std::string(name);
}

void Engine::LoadScene(int buildIndex) { LoadScene(SceneNameAt(buildIndex)); }

const std::string& Engine::ActiveSceneName() const {
    static const std::string none;
    return active ? active->name() : none;
}

bool Engine::LoadSceneNow(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) + "' is not in the build");
        return false;
    }
    if (stepping) {
        // Unloading under the frame's own iteration would free what it walks: defer to frame end.
        pendingLoad = std::string(name);
        return true;
    }
    pendingLoad.clear();
    UnloadActive();
    BuildScene(index);
    return true;
}

void Engine::BuildScene(int index) {
    active = std::make_unique<Scene>(registry[static_cast<size_t>(index)].name, index);
    ++sceneLoadCount;
    ++buildDepth;
    registry[static_cast<size_t>(index)].build(*active);
    --buildDepth;
    FlushAwake();
}

void Engine::FlushAwake() {
    if (buildDepth > 0) return;
    // Awake may add components (and so extend the queue): walk by index.
    for (size_t i = 0; i < pendingAwake.size(); ++i) {
        Component* c = pendingAwake[i];
        if (c->destroyed || c->awoken) continue;
        c->awoken = true;
        c->Awake();
    }
    pendingAwake.clear();
}

void Engine::OnComponentAdded(Component* component) {
    pendingAwake.push_back(component);
    FlushAwake();
}

void Engine::TearDown(GameObject* object) {
    for (auto& c : object->components) {
        if (!c->destroyed) {
            c->destroyed = true;
            if (c->awoken) c->OnDestroy();
        }
        routines.StopAll(c.get());
    }
    for (auto& child : object->children) TearDown(child.get());
    tweens.KillTarget(object);
    if (currentSelectedGameObject == object) currentSelectedGameObject = nullptr;
    object->destroyed = true;
    GameObject::TreeChanged();
}

void Engine::UnloadActive() {
    if (!active) return;
    for (auto& r : active->roots) TearDown(r.get());
    for (auto& r : active->graveyard) TearDown(r.get());
    // Destroyed objects may still be named by the pending list; it refers to this scene only
    // when they were not survivors.
    pendingDestroy.erase(std::remove_if(pendingDestroy.begin(), pendingDestroy.end(),
                                        [this](GameObject* o) { return o->scene() == active.get(); }),
                         pendingDestroy.end());
    toStart.clear();
    toUpdate.clear();
    snapshotValid = false;
    active.reset();
    GameObject::TreeChanged();
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    if (!active) active = std::make_unique<Scene>("", -1);
    return active->CreateRoot(std::move(name));
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->scene() == survivors.get()) return;
    auto owned = object->parentObject ? object->parentObject->Detach(object) : object->Detach(object);
    if (!owned) return;
    owned->SetScene(survivors.get());
    survivors->roots.push_back(std::move(owned));
    GameObject::TreeChanged();
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyed) return;
    // Marked at once, so that nothing starts or updates it again; removed at the end of frame.
    object->destroyed = true;
    GameObject::TreeChanged();
    pendingDestroy.push_back(object);
}

void Engine::DestroyNow(GameObject* object) {
    TearDown(object);
    Scene* scene = object->scene();
    auto owned = object->parentObject ? object->parentObject->Detach(object) : object->Detach(object);
    if (owned && scene) scene->graveyard.push_back(std::move(owned));
}

GameObject* Engine::Instantiate(const Prefab* prefab, GameObject* parent) {
    if (!prefab) {
        Log::Error("Instantiate: no template");
        return nullptr;
    }
    ++buildDepth;
    GameObject* root = CreateObject(prefab->name, parent);
    if (prefab->build) prefab->build(*root);
    --buildDepth;
    FlushAwake();
    return root;
}

namespace {
bool WalkUntil(GameObject& o, const std::function<bool(GameObject&)>& visit) {
    if (o.IsDestroyed()) return false;
    if (visit(o)) return true;
    // By index: a visit may add children.
    for (int i = 0; i < o.childCount(); ++i)
        if (WalkUntil(*o.GetChild(i), visit)) return true;
    return false;
}
}  // namespace

bool Engine::ForEachObjectUntil(const std::function<bool(GameObject&)>& visit) const {
    for (Scene* s : {active.get(), survivors.get()}) {
        if (!s) continue;
        for (size_t i = 0; i < s->roots.size(); ++i)
            if (WalkUntil(*s->roots[i], visit)) return true;
    }
    return false;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    ForEachObjectUntil([&](GameObject& o) {
        visit(o);
        return false;
    });
}

GameObject* Engine::FindObject(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        for (Scene* s : {active.get(), survivors.get()}) {
            if (!s) continue;
            if (auto* o = s->Find(nameOrPath); o && o->activeInHierarchy()) return o;
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachObjectUntil([&](GameObject& o) {
        if (o.name == nameOrPath && o.activeInHierarchy()) found = &o;
        return found != nullptr;
    });
    return found;
}

void Engine::SnapshotComponents() {
    // The lists of the last frame stand while no tree changed since (most frames change none).
    if (snapshotVersion == GameObject::TreeVersion() && snapshotValid) return;
    toStart.clear();
    toUpdate.clear();
    // Recursion by index over the live tree; the lists keep their capacity between frames so a
    // steady frame allocates nothing. Each keeps the walk's order.
    struct Walker {
        std::vector<Component*>& toStart;
        std::vector<Component*>& toUpdate;
        void Walk(GameObject& o) {
            if (o.destroyed || !o.active) return;
            for (auto& c : o.components) {
                if (!c->started) toStart.push_back(c.get());
                // A component without a per-frame step has nothing to do in a frame once started.
                if (c->updates) toUpdate.push_back(c.get());
            }
            for (auto& child : o.children) Walk(*child);
        }
    } walker{toStart, toUpdate};
    for (Scene* s : {active.get(), survivors.get()}) {
        if (!s) continue;
        for (auto& r : s->roots) walker.Walk(*r);
    }
    snapshotVersion = GameObject::TreeVersion();
    snapshotValid = true;
}

bool Engine::RunsThisFrame(const Component* c) const {
    // Every listed component was active in the hierarchy when the list was made; while no tree
    // changed since, only its own flags can have changed.
    if (snapshotVersion == GameObject::TreeVersion()) return c->enabled && !c->destroyed;
    return c->isActiveAndEnabled();
}

void Engine::QueueTap(Tappable* control) { queuedTaps.push_back(control); }

void Engine::Click(Tappable* control) {
    if (!control) return;
    currentSelectedGameObject = control->TappedObject();
    control->Press();
}

void Engine::DeliverApplicationPause(bool paused) {
    // Its own list: a notice may arrive while a frame walks the frame's list.
    std::vector<Component*> receivers;
    ForEachObject([&](GameObject& o) {
        for (auto& c : o.components) receivers.push_back(c.get());
    });
    for (Component* c : receivers)
        if (!c->destroyed && c->awoken) c->OnApplicationPause(paused);
}

void Engine::SendApplicationPause(bool paused) {
    devicePaused = paused;
    if (outsideHold) return;
    DeliverApplicationPause(paused);
}

void Engine::HoldApplicationPaused(bool hold) {
    if (outsideHold == hold) return;
    outsideHold = hold;
    if (!devicePaused) DeliverApplicationPause(hold);
}

bool Engine::RunsNow(const Component& component) const {
    if (!applicationPaused()) return true;
    for (const GameObject* o = component.gameObject(); o; o = o->parent())
        for (const auto& c : o->Components())
            if (c->RunsWhileApplicationPaused()) return true;
    return false;
}

void Engine::Step(float realDelta) {
    stepping = true;
    const bool paused = applicationPaused();
    // 1. Time.
    ++frameCount;
    unscaledDeltaTime = realDelta;
    deltaTime = paused ? 0.f : realDelta * timeScale;
    time += deltaTime;
    realtime += realDelta;
    routines.scaledNow = time;
    routines.realNow = realtime;
    routines.frame = frameCount;

    // 2. Input.
    backKeyDown = backKeyQueued;
    backKeyQueued = false;
    for (size_t i = 0; i < queuedTaps.size(); ++i) {
        Tappable* b = queuedTaps[i];
        if (b && b->CanBeTapped()) Click(b);
    }
    queuedTaps.clear();
    // The back key closes the top popup or taps the screen's back button; a key so used is no
    // longer down for the controllers' updates.
    if (backKeyDown) {
        if (Tappable* b = BackKeyTarget(*this)) {
            Click(b);
            backKeyDown = false;
        }
    }

    // 3. Start steps, 4. updates: over the components alive when the frame began.
    SnapshotComponents();
    // The lists are kept across frames, so a paused frame filters them without changing them.
    // A component leaves a list only for good: once started, or once it has shown that it has
    // no per-frame step (neither flag ever goes back).
    const auto runs = [&](const Component* c) { return RunsThisFrame(c) && (!paused || RunsNow(*c)); };
    if (!toStart.empty()) {
        size_t kept = 0;
        for (size_t i = 0; i < toStart.size(); ++i) {
            Component* c = toStart[i];
            if (!c->started && c->awoken && runs(c)) {
                c->started = true;
                c->Start();
            }
            if (!c->started) toStart[kept++] = c;
        }
        toStart.resize(kept);
    }
    size_t kept = 0;
    for (size_t i = 0; i < toUpdate.size(); ++i) {
        Component* c = toUpdate[i];
        if (c->updates && c->started && runs(c)) c->Update();
        if (c->updates) toUpdate[kept++] = c;
    }
    toUpdate.resize(kept);
    if (paused) {
        // The game sleeps: what it waits for and what it asked to load wait for the resume.
        for (size_t i = 0; i < pendingDestroy.size(); ++i) DestroyNow(pendingDestroy[i]);
        pendingDestroy.clear();
        stepping = false;
        backKeyDown = false;
        return;
    }

    // 5. Routines, 6. tweens, 7. end of frame.
    routines.ResumeDue(time, realtime, frameCount);
    if (analytics) analytics->Poll();
    tweens.StepAll(deltaTime, unscaledDeltaTime);
    routines.ResumeEndOfFrame(frameCount);

    // 8. Destroyed objects leave the tree.
    for (size_t i = 0; i < pendingDestroy.size(); ++i) DestroyNow(pendingDestroy[i]);
    pendingDestroy.clear();

    // 9. Scene load.
    stepping = false;
    if (!pendingLoad.empty()) {
        const std::string target = std::move(pendingLoad);
        pendingLoad.clear();
        LoadSceneNow(target);
    }
    backKeyDown = false;
}

// The storage's conveniences on the current engine, defined here so that storage includes no
// engine header.
SaveStep::SaveStep() : SaveStep(Engine::Get().data) {}

namespace Prefs {
int32_t GetInt(std::string_view key) { return Engine::Get().prefs.GetInt(key); }
bool SetInt(std::string_view key, int32_t value) { return Engine::Get().prefs.SetInt(key, value); }
}  // namespace Prefs

}  // namespace sb
