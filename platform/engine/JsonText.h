// JSON text read from content and saved files. Its nesting is bounded before it is parsed: a
// value nested deeper than any file of the game needs is refused like text that is not JSON,
// so that no file can exhaust the stack of the code that parses, copies or walks it.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/ReflectionJson.h"

namespace sb {

constexpr int kMaxJsonDepth = 64;

// Whether no array or object in `text` lies deeper than `maxDepth` (brackets in strings, with
// their escapes, are not counted). Text that is not JSON may pass; the parser then refuses it.
bool JsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// The parsed value; a discarded value when the text is not JSON or nests too deep.
Json ParseJson(std::string_view text);

// The value as a T (bool, a number type or std::string); nullopt when it is of another type or
// a number the type cannot hold.
template <class T>
std::optional<T> ValueAs(const Json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (v.is_boolean()) return v.template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) {
            if (v.template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return static_cast<T>(v.template get<uint64_t>());
        } else if (v.is_number_integer()) {
            const int64_t n = v.template get<int64_t>();
            if (n >= static_cast<int64_t>(std::numeric_limits<T>::lowest()) &&
                n <= static_cast<int64_t>(std::numeric_limits<T>::max()))
                return static_cast<T>(n);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.is_number()) {
            const double d = v.template get<double>();
            if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))
                return static_cast<T>(d);
        }
    } else {
        static_assert(std::is_same_v<T, std::string>);
        if (v.is_string()) return v.template get<std::string>();
    }
    return std::nullopt;
}

// Logs the content error of a member that ValueOr could not use.
void WrongContentType(std::string_view key, const Json& value);

// The member `key` of `object` as a T, or `fallback` when it is missing; a member of another
// type, or a number the type cannot hold, is a content error in the log and gives `fallback`
// too: content of the wrong type never stops the game.
template <class T>
T ValueOr(const Json& object, std::string_view key, T fallback) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (auto value = ValueAs<T>(*it)) return *std::move(value);
    WrongContentType(key, *it);
    return fallback;
}

}  // namespace sb
