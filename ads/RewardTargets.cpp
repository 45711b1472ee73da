/*
 * Finds scene components by class name, reads the objects their reflected fields name, and calls
 * their reflected operations. Find yields the owner that Object and Call then take; a null owner
 * passes through both quietly, as null or false, so callers need not test for a controller their
 * scene lacks.
 */
#include "ads/RewardTargets.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Inspect.h"
#include "platform/engine/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sb::targets {
namespace {
// The address of the ops table serves as a type tag. True means the type matched, even if the
// pointer and so the result are null, which keeps a field that is merely unset from being logged
// as naming no object.
template <class T>
bool ObjectOf(const ValueRef& ref, GameObject*& out) {
    if (ref.ops != &detail::kOps<T*>) return false;
    T* c = *static_cast<T**>(ref.ptr);
    out = c ? c->gameObject() : nullptr;
    return true;
}
}  // namespace

Component* Find(const char* className) {
    Engine& engine = Engine::Get();
    Component* inactive = nullptr;
    for (Component* c : ComponentsOfClass(engine, className)) {
        GameObject* o = c->gameObject();
        if (!o || o->scene() != engine.activeScene()) continue;
        if (o->activeInHierarchy()) return c;
        // The search goes on after an inactive match, so an active one found later still wins.
        if (!inactive) inactive = c;
    }
    return inactive;
}

GameObject* Object(Component* owner, const char* field) {
    if (!owner) return nullptr;
    ValueRef ref;
    if (!ComponentMember(owner, field, ref)) {
        Log::Error(std::string("Reward offers: ") + owner->TypeName() + " has no field " + field);
        return nullptr;
    }
    if (ref.ops == &detail::kOps<GameObject*>) return *static_cast<GameObject**>(ref.ptr);
    GameObject* out = nullptr;
    if (ObjectOf<Button>(ref, out) || ObjectOf<Text>(ref, out) || ObjectOf<Image>(ref, out) ||
        ObjectOf<Animation>(ref, out) || ObjectOf<ParticleEffect>(ref, out) || ObjectOf<AudioSource>(ref, out))
        return out;
    Log::Error(std::string("Reward offers: ") + owner->TypeName() + "." + field + " names no object");
    return nullptr;
}

bool Call(Component* owner, const char* operation, std::vector<Arg> args) {
    if (!owner) return false;
    std::string error;
    if (owner->CallOperation(operation, args, error)) return true;
    Log::Error("Reward offers: " + error);
    return false;
}

}  // namespace sb::targets
