// A boundary where a failure from below (the standard library, an outside service) is logged
// and the caller goes on. Where the build has no exceptions (the browser's), the body just runs.
#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace sb {

template <class Body>
void RunGuarded(std::string_view what, Body&& body) {
#if defined(__cpp_exceptions)
    try {
        body();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": " + e.what());
    }
#else
    (void)what;
    body();
#endif
}

// Runs `body` for its result; where the build has exceptions, one that escapes gives
// `failed(what)` instead.
template <class Body, class Failed>
auto RunGuardedOr(Body&& body, Failed&& failed) -> decltype(body()) {
#if defined(__cpp_exceptions)
    try {
        return body();
    } catch (const std::exception& e) {
        return failed(e.what());
    }
#else
    (void)failed;
    return body();
#endif
}

}  // namespace sb
