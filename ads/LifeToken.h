// Callbacks handed to outside services outlive the component that asked for them: a result may
// arrive after its scene has closed. A component keeps one LifeToken and wraps every such
// callback with Guard; once the token is revoked (OnDestroy) or gone (freed), the wrapped
// callback logs that nobody is waiting and does nothing.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace sb {

class LifeToken {
public:
    template <class F>
    auto Guard(std::string what, F f) const {
        return [alive = std::weak_ptr<char>(token), what = std::move(what), f = std::move(f)](auto&&... args) {
            if (alive.expired()) {
                Log::Warning(what + " arrived with nothing waiting for it; ignored");
                return;
            }
            f(std::forward<decltype(args)>(args)...);
        };
    }
    void Revoke() { token.reset(); }
    // Shown as an empty record: the token carries no state a reader needs.
    void Reflect(Reflector& /*r*/) {}

private:
    std::shared_ptr<char> token = std::make_shared<char>();
};

}  // namespace sb
