/*
 * Starts and stops a component's routines through the engine and calls its operations by name. A
 * name is looked up by passing a visitor to Reflect, so only operations declared there can be
 * called. Invoke joins the two: a routine waits, then makes the call by name.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace sb {

bool Component::isActiveAndEnabled() const { return enabled && !destroyed && owner && owner->activeInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) {
    // The engine sets this flag before OnDestroy, so a routine started from there is refused too,
    // with id 0.
    if (destroyed) return 0;
    return Engine::Get().routines.Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { Engine::Get().routines.Stop(id); }

void Component::StopAllCoroutines() { Engine::Get().routines.StopAll(this); }

void Component::Invoke(std::string_view operation, float seconds) {
    // The name is copied because the caller's view may be gone when the wait ends.
    StartCoroutine(InvokeLater(std::string(operation), seconds));
}

Routine Component::InvokeLater(std::string operation, float seconds) {
    co_await WaitForSeconds{seconds};
    std::string error;
    if (!CallOperation(operation, {}, error)) Log::Error(std::string(TypeName()) + "." + operation + ": " + error);
}

namespace {
// Finds the operation of that name taking as many arguments as given (operations may share a
// name with different arities); with no arguments to match, the first of that name.
class OperationFinder final : public Reflector {
public:
    explicit OperationFinder(std::string_view wanted, std::span<const Arg> args) : wanted(wanted), args(args) {}
    void Visit(const char*, ValueRef) override {}
    void VisitOperation(const char* name, const OperationRef& op) override {
        // Reflect cannot be stopped midway, so visits after the first match do nothing.
        if (found || wanted != name) return;
        // Set before the arity check, to tell a wrong argument count from an unknown name.
        named = true;
        if (callIt && matchArity && op.arity != args.size()) return;
        found = true;
        if (callIt) ok = op.Call(args, error);
    }
    std::string_view wanted;
    std::span<const Arg> args;
    bool callIt = true;
    bool matchArity = true;
    bool named = false;
    bool found = false;
    bool ok = false;
    std::string error;
};
}  // namespace

bool Component::CallOperation(std::string_view operation, std::span<const Arg> args, std::string& error) {
    OperationFinder finder(operation, args);
    Reflect(finder);
    // If a name has forms taking 1 and 2 arguments and 3 are given, the second pass calls the
    // 1-argument form for its error.
    if (!finder.found && finder.named) {
        // No form takes this many arguments: the first form says what it expects.
        finder = OperationFinder(operation, args);
        finder.matchArity = false;
        Reflect(finder);
    }
    if (!finder.found) {
        error = "no operation " + std::string(TypeName()) + "." + std::string(operation);
        return false;
    }
    if (!finder.ok) error = finder.error;
    return finder.ok;
}

bool Component::HasOperation(std::string_view operation) {
    OperationFinder finder(operation, {});
    // Without a call the arity check is skipped as well, so a form with any number of arguments
    // counts.
    finder.callIt = false;
    Reflect(finder);
    return finder.found;
}

}  // namespace sb
