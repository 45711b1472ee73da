// The base of every behaviour on an object. Lifecycle, as the engine calls it:
//   Awake      once, when the object is made (after its whole scene or template is built);
//              single instances register here.
//   Start      once, before the component's first Update, in the first frame in which it is
//              active in the hierarchy and enabled.
//   Update     every frame while active in the hierarchy, enabled and started.
//   OnDestroy  once, when the object is destroyed (at the end of the frame) or its scene unloads;
//              the component's routines are stopped right after.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Reflection.h"
#include "platform/engine/Routine.h"

namespace sb {

class GameObject;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual const char* TypeName() const = 0;
    virtual void Awake() {}
    virtual void Start() {}
    // The base does nothing and marks the component as one without a per-frame step, so that the
    // engine stops calling it (a class that has one overrides it and never calls this).
    virtual void Update() { updates = false; }
    virtual void OnDestroy() {}
    // The application's pause (true) and resume (false) notices.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // True for a component that lives outside the application, as an ad network's own screen
    // does: it and the objects under its object keep running while the application is paused.
    virtual bool RunsWhileApplicationPaused() const { return false; }
    // Fields and operations, in declaration order.
    virtual void Reflect(Reflector& /*r*/) {}
    // Properties shown in the view of the object that carries this component (see ObjectView).
    virtual void ViewProperties(Json& /*view*/) const {}

    GameObject* gameObject() const { return owner; }
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs at once up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Calls the named operation of this component after `seconds` of scaled time.
    void Invoke(std::string_view operation, float seconds);
    // Calls an operation by name; false (with the reason) when there is none or the arguments
    // do not fit.
    bool CallOperation(std::string_view operation, std::span<const Arg> args, std::string& error);
    bool HasOperation(std::string_view operation);

    bool enabled = true;

private:
    friend class GameObject;
    friend class Engine;
    Routine InvokeLater(std::string operation, float seconds);
    GameObject* owner = nullptr;
    bool awoken = false;
    bool started = false;
    bool destroyed = false;
    bool updates = true;
};

}  // namespace sb

// Declares the class name that the console, listeners and FindObjectOfType use.
#define SB_COMPONENT(Name)                                      \
public:                                                         \
    static constexpr const char* kTypeName = #Name;             \
    const char* TypeName() const override { return kTypeName; } \
                                                                \
private:
