// Reflection: every component and plain record names its fields and operations once, in
// declaration order, through Reflect(Reflector&). The console's `get`, the JSON files, button
// listeners, animation events and delayed calls by name all read that one description.
#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/Routine.h"

namespace sb {

using Json = nlohmann::ordered_json;

class GameObject;
class Component;
struct AudioClip;
struct Prefab;

// An argument bound to a listener or passed to an operation by name.
using Arg = std::variant<int32_t, float, bool, std::string, GameObject*>;
// The text form the console compares: numbers as written, objects as their path in the scene.
std::string ArgText(const Arg& arg);
Json ArgJson(const Arg& arg);

// A single-precision value as JSON with its shortest decimal form (0.2495894, not the
// 0.24958939850330353 of its widening to double), so that answers read as the game's numbers.
Json FloatJson(float value);

struct ValueRef;

// What can be done with a value of one type, without knowing the type.
struct TypeOps {
    Json (*toJson)(const void* value);
    // Reads the value from JSON; false with a reason on a wrong type. Null where not loadable.
    bool (*fromJson)(void* value, const Json& json, std::string& error);
    bool (*member)(void* value, std::string_view name, ValueRef& out);
    bool (*element)(void* value, size_t index, ValueRef& out);
    // The object a field that refers to an object or a component points at (null for other
    // values, or when it points at nothing).
    GameObject* (*object)(const void* value);
};

struct ValueRef {
    const TypeOps* ops = nullptr;
    void* ptr = nullptr;
    explicit operator bool() const { return ops != nullptr; }
    Json ToJson() const { return ops->toJson(ptr); }
    // The value itself when it is a T (exactly), else null: a typed read without JSON.
    template <class T>
    const T* As() const;
    GameObject* Object() const { return ops ? ops->object(ptr) : nullptr; }
};

struct OperationRef {
    size_t arity;
    bool (*invoke)(const void* context, std::span<const Arg> args, std::string& error);
    const void* context;
    bool Call(std::span<const Arg> args, std::string& error) const { return invoke(context, args, error); }
};

template <class T>
ValueRef RefOf(T& value);

class Reflector {
public:
    virtual ~Reflector() = default;
    template <class T>
    void Field(const char* name, T& value) {
        Visit(name, RefOf(value));
    }
    // An operation that buttons, animation events and delayed calls can name. An operation
    // that returns a Routine is started on `self` when called by name.
    template <class C, class R, class... A>
    void Operation(const char* name, C* self, R (C::*fn)(A...));

    virtual void Visit(const char* name, ValueRef value) = 0;
    virtual void VisitOperation(const char* /*name*/, const OperationRef& /*op*/) {}
};

// Implemented with the object model (GameObject.cpp): views of objects and components.
Json ObjectView(const GameObject* object);
Json ComponentView(const Component* component);
GameObject* ComponentObject(const Component* component);
bool ComponentMember(Component* component, std::string_view name, ValueRef& out);
std::string PrefabName(const Prefab* prefab);
std::string ClipName(const AudioClip* clip);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class E, size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};

template <class T>
concept Record = requires(T& t, Reflector& r) {
    t.Reflect(r);
}
&&!std::is_base_of_v<Component, T>;

template <class T>
concept HasEnumName = std::is_enum_v<T> && requires(T t) {
    { ToString(t) } -> std::convertible_to<const char*>;
};

class MemberFinder final : public Reflector {
public:
    explicit MemberFinder(std::string_view wanted) : wanted(wanted) {}
    void Visit(const char* name, ValueRef value) override {
        if (!found && wanted == name) {
            found = true;
            result = value;
        }
    }
    std::string_view wanted;
    bool found = false;
    ValueRef result;
};

class JsonBuilder final : public Reflector {
public:
    void Visit(const char* name, ValueRef value) override { out[name] = value.ToJson(); }
    Json out = Json::object();
};

class JsonLoader final : public Reflector {
public:
    explicit JsonLoader(const Json& json) : json(json) {}
    void Visit(const char* name, ValueRef value) override {
        if (!ok) return;
        auto it = json.find(name);
        if (it == json.end()) {
            missing.push_back(name);
            return;
        }
        if (!value.ops->fromJson) return;
        std::string why;
        if (!value.ops->fromJson(value.ptr, *it, why)) {
            ok = false;
            error = std::string(name) + ": " + why;
        }
    }
    const Json& json;
    bool ok = true;
    std::string error;
    std::vector<std::string> missing;
};

template <class T>
Json ToJsonOf(const void* p);
template <class T>
bool FromJsonOf(void* p, const Json& j, std::string& error);

template <class T>
Json ToJsonOf(const void* p) {
    const T& v = *static_cast<const T*>(p);
    if constexpr (std::is_same_v<T, bool>) {
        return v;
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatJson(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return v;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (HasEnumName<T>) {
        return ToString(v);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json{{"r", FloatJson(v.r)}, {"g", FloatJson(v.g)}, {"b", FloatJson(v.b)}, {"a", FloatJson(v.a)}};
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        Json arr = Json::array();
        for (const auto& e : v) arr.push_back(ToJsonOf<std::remove_cvref_t<decltype(e)>>(&e));
        return arr;
    } else if constexpr (std::is_same_v<T, GameObject*>) {
        return ObjectView(v);
    } else if constexpr (std::is_same_v<T, const AudioClip*>) {
        return v ? Json(ClipName(v)) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, const Prefab*>) {
        return v ? Json(PrefabName(v)) : Json(nullptr);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        return ComponentView(v);
    } else if constexpr (Record<T>) {
        JsonBuilder b;
        const_cast<T&>(v).Reflect(b);
        return b.out;
    } else {
        static_assert(sizeof(T) == 0, "type cannot be reflected");
    }
}

template <class T>
bool FromJsonOf(void* p, const Json& j, std::string& error) {
    T& v = *static_cast<T*>(p);
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return error = "expected a boolean", false;
        v = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return error = "expected an integer", false;
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return error = "integer out of range", false;
            v = static_cast<T>(u);
            return true;
        }
        const auto i = j.get<int64_t>();
        if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            i > static_cast<int64_t>(std::numeric_limits<T>::max()))
            return error = "integer out of range", false;
        v = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return error = "expected a number", false;
        v = j.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return error = "expected a string", false;
        v = j.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) {
        if (!j.is_object()) return error = "expected an object with x and y", false;
        for (const char* k : {"x", "y"})
            if (!j.contains(k) || !j[k].is_number()) return error = std::string("expected number ") + k, false;
        v.x = j["x"].get<float>();
        v.y = j["y"].get<float>();
        if constexpr (std::is_same_v<T, Vec3>) v.z = j.contains("z") && j["z"].is_number() ? j["z"].get<float>() : 0.f;
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return error = "expected an array", false;
        using E = typename T::value_type;
        T out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            E e{};
            std::string why;
            if constexpr (requires { FromJsonOf<E>(&e, j[i], why); }) {
                if (!FromJsonOf<E>(&e, j[i], why)) return error = "[" + std::to_string(i) + "] " + why, false;
            }
            out.push_back(std::move(e));
        }
        v = std::move(out);
        return true;
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return error = "expected an object", false;
        JsonLoader loader(j);
        v.Reflect(loader);
        if (!loader.ok) return error = loader.error, false;
        return true;
    } else {
        error = "this field is not read from files";
        return false;
    }
}

template <class T>
bool MemberOf(void* p, std::string_view name, ValueRef& out) {
    if constexpr (Record<T>) {
        MemberFinder f(name);
        static_cast<T*>(p)->Reflect(f);
        if (f.found) out = f.result;
        return f.found;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        auto* c = *static_cast<T*>(p);
        return c && ComponentMember(c, name, out);
    } else {
        (void)p;
        (void)name;
        (void)out;
        return false;
    }
}

template <class T>
bool ElementOf(void* p, size_t index, ValueRef& out) {
    if constexpr (IsVector<T>::value || IsArray<T>::value) {
        auto& v = *static_cast<T*>(p);
        if (index >= v.size()) return false;
        out = RefOf(v[index]);
        return true;
    } else {
        (void)p;
        (void)index;
        (void)out;
        return false;
    }
}

template <class T>
GameObject* ObjectOf(const void* p) {
    if constexpr (std::is_same_v<T, GameObject*>) {
        return *static_cast<const T*>(p);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        return ComponentObject(*static_cast<const T*>(p));
    } else {
        (void)p;
        return nullptr;
    }
}

template <class T>
constexpr bool kLoadable = std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || std::is_same_v<T, Vec3> ||
                           std::is_same_v<T, Vec2> || IsVector<T>::value || Record<T>;

template <class T>
inline constexpr TypeOps kOps{&ToJsonOf<T>, kLoadable<T> ? &FromJsonOf<T> : nullptr, &MemberOf<T>, &ElementOf<T>,
                              &ObjectOf<T>};

// Conversion of a bound argument to an operation's parameter.
template <class P>
bool ConvertArg(const Arg& a, P& out, std::string& error) {
    if constexpr (std::is_same_v<P, int32_t>) {
        if (auto* i = std::get_if<int32_t>(&a)) return out = *i, true;
        // A float beyond the integer range, or not a number, has no integer to convert to.
        if (auto* f = std::get_if<float>(&a); f && *f >= -2147483648.f && *f < 2147483648.f)
            return out = static_cast<int32_t>(*f), true;
        if (auto* s = std::get_if<std::string>(&a)) {
            long long v = 0;
            if (ReadWholeLong(*s, v) && v >= INT32_MIN && v <= INT32_MAX) return out = static_cast<int32_t>(v), true;
        }
        return error = "expected an integer argument", false;
    } else if constexpr (std::is_same_v<P, float>) {
        if (auto* f = std::get_if<float>(&a)) return out = *f, true;
        if (auto* i = std::get_if<int32_t>(&a)) return out = static_cast<float>(*i), true;
        if (auto* s = std::get_if<std::string>(&a)) {
            float v = 0;
            if (ReadWholeFloat(*s, v)) return out = v, true;
        }
        return error = "expected a number argument", false;
    } else if constexpr (std::is_same_v<P, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
        if (auto* s = std::get_if<std::string>(&a)) {
            if (*s == "true") return out = true, true;
            if (*s == "false") return out = false, true;
        }
        return error = "expected a boolean argument", false;
    } else if constexpr (std::is_same_v<P, std::string>) {
        out = ArgText(a);
        return true;
    } else if constexpr (std::is_same_v<P, GameObject*>) {
        if (auto* o = std::get_if<GameObject*>(&a)) return out = *o, true;
        return error = "expected an object argument", false;
    } else {
        static_assert(sizeof(P) == 0, "unsupported operation parameter");
    }
}

template <class C, class R, class... A>
struct OperationContext {
    C* self;
    R (C::*fn)(A...);
};

// `args` and `error` go unused for an operation without parameters.
template <class C, class R, class... A, size_t... I>
bool InvokeWith(const OperationContext<C, R, A...>& ctx, [[maybe_unused]] std::span<const Arg> args,
                [[maybe_unused]] std::string& error, std::index_sequence<I...>) {
    std::tuple<std::remove_cvref_t<A>...> values{};
    bool ok = true;
    ((ok = ok && ConvertArg(args[I], std::get<I>(values), error)), ...);
    if (!ok) return false;
    if constexpr (std::is_same_v<R, Routine>) {
        ctx.self->StartCoroutine((ctx.self->*ctx.fn)(std::get<I>(values)...));
    } else {
        (ctx.self->*ctx.fn)(std::get<I>(values)...);
    }
    return true;
}

template <class C, class R, class... A>
bool InvokeThunk(const void* context, std::span<const Arg> args, std::string& error) {
    const auto& ctx = *static_cast<const OperationContext<C, R, A...>*>(context);
    if (args.size() != sizeof...(A)) {
        error = "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
        return false;
    }
    return InvokeWith(ctx, args, error, std::index_sequence_for<A...>{});
}

}  // namespace detail

template <class T>
ValueRef RefOf(T& value) {
    using U = std::remove_cv_t<T>;
    return ValueRef{&detail::kOps<U>, const_cast<U*>(&value)};
}

template <class T>
const T* ValueRef::As() const {
    return ops == &detail::kOps<std::remove_cv_t<T>> ? static_cast<const T*>(ptr) : nullptr;
}

template <class C, class R, class... A>
void Reflector::Operation(const char* name, C* self, R (C::*fn)(A...)) {
    const detail::OperationContext<C, R, A...> ctx{self, fn};
    const OperationRef op{sizeof...(A), &detail::InvokeThunk<C, R, A...>, &ctx};
    VisitOperation(name, op);
}

// JSON for plain records: members in declaration order.
template <class T>
Json RecordToJson(const T& record) {
    return detail::ToJsonOf<T>(&record);
}
// Reads a record; members absent from the JSON keep their values. False with a reason on a
// value of the wrong type.
template <class T>
bool RecordFromJson(const Json& json, T& record, std::string& error) {
    return detail::FromJsonOf<T>(&record, json, error);
}

}  // namespace sb
