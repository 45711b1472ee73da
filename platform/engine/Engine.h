// The engine: the active scene and the surviving objects, the frame loop, time, and the services
// the game reaches through it. One engine is current at a time on each thread (tests make one per
// case; a simulation runs one per thread), and everything class-wide of the game is per thread too.
//
// One frame, in this order (Engine::Step):
//   1. time advances (scaled by the time scale; real time by the frame's length)
//   2. input: taps queued by the front end reach their buttons; the back key closes the top popup
//      or taps the screen's back button (platform/ui/BackNavigation.h), else is down this frame
//   3. start steps of components not yet started
//   4. updates
//   5. routines whose wait is over; then the analytics service's callbacks that are due
//   6. tweens
//   7. end-of-frame routines
//   8. objects destroyed during the frame are removed
//   9. a scene load requested during the frame happens
// The front end draws after Step returns. While the application is paused, a frame advances real
// time only and runs nothing but the components outside the application (their input, start
// steps and updates): no game time passes and no update, routine or tween of the game runs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tappable.h"
#include "platform/engine/Tween.h"
#include "platform/media/Library.h"
#include "platform/services/AnalyticsService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"

namespace sb {


struct EngineConfig {
    std::filesystem::path dataDir;     // the persistent data folder
    std::filesystem::path contentDir;  // content/*.json
    uint64_t seed = 0;
    bool seedGiven = false;
    // Where the data folder's files live: null for the folder dataDir on disk (DiskStorage);
    // a MemoryStorage keeps them in memory (shared with the next engine for a relaunch).
    std::shared_ptr<StorageBackend> storage;
    // Content files parsed once for all the engines that share it (null: each engine parses its own).
    std::shared_ptr<ContentStore> content;
};

using SceneBuild = std::function<void(Scene&)>;

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // Scenes, by name and by build index (the order of registration).
    void RegisterScene(std::string name, SceneBuild build);
    int SceneCount() const { return static_cast<int>(registry.size()); }
    const std::string& SceneNameAt(int index) const;
    int BuildIndexOf(std::string_view name) const;
    // Requests a load; it happens at the end of the current frame. An unknown name logs an
    // error and loads nothing.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    // Unloads the active scene and builds the named one now (front ends at start-up); asked
    // during a frame, it waits for the frame's end like LoadScene.
    bool LoadSceneNow(std::string_view name);
    Scene* activeScene() const { return active.get(); }
    const std::string& ActiveSceneName() const;
    Scene& Survivors() { return *survivors; }
    bool LoadPending() const { return !pendingLoad.empty(); }
    // Bumps at every scene build, so that a front end drops what it keeps per object of the
    // scene before (the new scene's objects may reuse the old ones' addresses).
    uint64_t sceneLoadCount = 0;

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    void DontDestroyOnLoad(GameObject* object);
    // Marks the object destroyed now; it leaves the tree at the end of the frame.
    void Destroy(GameObject* object);
    // A copy of a template as the last child of `parent` (a root of the active scene if null).
    GameObject* Instantiate(const Prefab* prefab, GameObject* parent);
    // The first object named so, active in the hierarchy, in the active scene then the
    // surviving objects; a name with '/' is a path from a root.
    GameObject* FindObject(std::string_view nameOrPath) const;
    // Visits every living object, the active scene's first, depth first in child order.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    // The same walk, ended by the first visit that returns true; true when one did.
    bool ForEachObjectUntil(const std::function<bool(GameObject&)>& visit) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObjectUntil([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            found = o.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return;
            for (auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }

    // Frames and time.
    void Step(float realDelta);
    double time = 0;      // scaled seconds since start
    double realtime = 0;  // real seconds since start
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;

    // Input.
    void QueueTap(Tappable* control);
    // A tap on a control as a player makes it: selection set, then its listeners.
    void Click(Tappable* control);
    bool backKeyDown = false;  // true for the frame in which the back key went down
    void PressBackKey() { backKeyQueued = true; }
    GameObject* currentSelectedGameObject = nullptr;

    // Application notices. The device's notice (the front end's background state, the console's
    // pause and resume) is always delivered. An outside screen that takes the device (a
    // full-screen ad) holds the application paused: the pause notice goes out as the hold begins
    // unless the device has paused it already, the resume notice as it ends unless the device
    // still keeps it paused; a device resume during the hold delivers nothing.
    void SendApplicationPause(bool paused);
    void HoldApplicationPaused(bool hold);
    bool applicationPaused() const { return devicePaused || outsideHold; }
    // Whether the component runs in this frame: always, unless the application is paused and
    // the component is not under an object that lives outside it.
    bool RunsNow(const Component& component) const;

    // Called by GameObject when a component is added.
    void OnComponentAdded(Component* component);
    // Between these, components added are woken (Awake) only at EndBuild, in the order they
    // were added, so that a builder sets their fields first. Scene loads and Instantiate do it
    // themselves; builders of surviving objects call it.
    void BeginBuild() { ++buildDepth; }
    void EndBuild() {
        --buildDepth;
        FlushAwake();
    }

    RoutineScheduler routines;
    TweenEngine tweens;
    Device device;
    Library library;
    // The data folder, recovered (journal rolled forward, temporary files removed) when the
    // engine is made, before anything reads it.
    DataFolder data;
    Preferences prefs;
    const EngineConfig config;
    // The analytics service (the local one unless a test puts another in); polled in Step.
    std::unique_ptr<AnalyticsService> analytics;

private:
    void SnapshotComponents();
    void DeliverApplicationPause(bool paused);
    bool RunsThisFrame(const Component* c) const;
    void DestroyNow(GameObject* object);
    void TearDown(GameObject* object);
    void UnloadActive();
    void BuildScene(int index);
    void FlushAwake();

    struct Registered {
        std::string name;
        SceneBuild build;
    };
    std::vector<Registered> registry;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> survivors;
    std::string pendingLoad;
    std::vector<GameObject*> pendingDestroy;
    std::vector<Component*> pendingAwake;
    // The frame's components, in walk order: those not yet started, and those with a per-frame step.
    std::vector<Component*> toStart;
    std::vector<Component*> toUpdate;
    uint64_t snapshotVersion = 0;
    bool snapshotValid = false;
    std::vector<Tappable*> queuedTaps;
    bool backKeyQueued = false;
    bool devicePaused = false;
    bool outsideHold = false;
    int buildDepth = 0;
    bool stepping = false;
    Engine* previous = nullptr;
};

}  // namespace sb
