// Reflection: every component and plain record names its fields and operations once, in
// declaration order, through Reflect(Reflector&). The console's `get`, the JSON files, button
// listeners, animation events and delayed calls by name all read that one description.
//
// This header says what a value is (its kind, its fields, its elements) and holds no JSON: the
// JSON of a value is made and read in one compiled place (ReflectionJson.h), so that including a
// component's header costs little. Json itself is only declared here.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/Routine.h"

namespace sb {

// The JSON value of records, views and content; the library's whole header is in ReflectionJson.h.
using Json = nlohmann::ordered_json;

class GameObject;
class Component;
class Reflector;
struct AudioClip;
struct Prefab;

// An argument bound to a listener or passed to an operation by name.
using Arg = std::variant<int32_t, float, bool, std::string, GameObject*>;
// The text form the console compares: numbers as written, objects as their path in the scene.
std::string ArgText(const Arg& arg);

struct ValueRef;

// What a value of one type is, without knowing the type.
enum class ValueKind : uint8_t {
    Bool,
    Signed,    // a signed integer of `size` bytes
    Unsigned,  // an unsigned integer of `size` bytes
    Float,
    Double,
    String,
    Enum,  // shown by its name when the enum has one (ToString), else by its number
    Vec2,
    Vec3,
    Color,
    List,          // a vector or a fixed array
    Record,        // a plain record with Reflect
    Object,        // GameObject*
    ComponentRef,  // a pointer to a component
    Named,         // a pointer to a named resource (a clip, a template): shown by its name
};

// What can be done with a value of one type. A function pointer that the kind does not use is
// null, except member, element and object, which every value has (answering "none").
struct TypeOps {
    ValueKind kind;
    // Read from files (JsonLoader): numbers, strings, points, vectors and records.
    bool loadable = false;
    uint8_t size = 0;  // bytes of an integer
    // Enum: the value's name (null for an enum without names) and its number.
    const char* (*enumName)(const void* value) = nullptr;
    int64_t (*enumNumber)(const void* value) = nullptr;
    // List: the number of elements.
    size_t (*count)(const void* value) = nullptr;
    // List that grows (a vector): a new empty one, its end, the move of one over another, and
    // the default element appended (for reading a whole list before it replaces the old one).
    void* (*make)() = nullptr;
    void (*dispose)(void* value) = nullptr;
    void (*assign)(void* to, void* from) = nullptr;
    ValueRef (*append)(void* value) = nullptr;
    // Record: its fields and operations.
    void (*reflect)(void* value, Reflector& r) = nullptr;
    // ComponentRef: the component pointed at (null for none).
    Component* (*component)(const void* value) = nullptr;
    // Named: the resource's name, null when it points at nothing.
    const std::string* (*name)(const void* value) = nullptr;
    bool (*member)(void* value, std::string_view name, ValueRef& out) = [](void*, std::string_view, ValueRef&) {
        return false;
    };
    bool (*element)(void* value, size_t index, ValueRef& out) = [](void*, size_t, ValueRef&) { return false; };
    // The object a field that refers to an object or a component points at (null for other
    // values, or when it points at nothing).
    GameObject* (*object)(const void* value) = [](const void*) -> GameObject* { return nullptr; };
};

struct ValueRef {
    const TypeOps* ops = nullptr;
    void* ptr = nullptr;
    explicit operator bool() const { return ops != nullptr; }
    // The value as JSON (defined with the JSON in ReflectionJson.cpp).
    Json ToJson() const;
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

// Implemented with the object model (Reflection.cpp).
GameObject* ComponentObject(const Component* component);
bool ComponentMember(Component* component, std::string_view name, ValueRef& out);
// The field of a record named so.
bool RecordMember(void* record, void (*reflect)(void*, Reflector&), std::string_view name, ValueRef& out);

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

template <class T>
concept ComponentPointer = std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>;

// A resource known by its name (a clip, a template); its name is read where the field is
// reflected, which sees the resource's whole type.
template <class T>
concept NamedPointer = std::is_same_v<T, const AudioClip*> || std::is_same_v<T, const Prefab*>;

template <class T>
ValueRef RefOfElement(T& value);

template <class T>
constexpr TypeOps MakeOps() {
    if constexpr (std::is_same_v<T, bool>) {
        return {.kind = ValueKind::Bool, .loadable = true};
    } else if constexpr (std::is_integral_v<T>) {
        return {.kind = std::is_signed_v<T> ? ValueKind::Signed : ValueKind::Unsigned,
                .loadable = true,
                .size = static_cast<uint8_t>(sizeof(T))};
    } else if constexpr (std::is_same_v<T, float>) {
        return {.kind = ValueKind::Float, .loadable = true};
    } else if constexpr (std::is_same_v<T, double>) {
        return {.kind = ValueKind::Double, .loadable = true};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {.kind = ValueKind::String, .loadable = true};
    } else if constexpr (std::is_enum_v<T>) {
        TypeOps ops{.kind = ValueKind::Enum};
        if constexpr (HasEnumName<T>) ops.enumName = [](const void* p) -> const char* { return ToString(*static_cast<const T*>(p)); };
        ops.enumNumber = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
        return ops;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return {.kind = ValueKind::Vec2, .loadable = true};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return {.kind = ValueKind::Vec3, .loadable = true};
    } else if constexpr (std::is_same_v<T, Color>) {
        return {.kind = ValueKind::Color};
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        TypeOps ops{.kind = ValueKind::List};
        ops.count = [](const void* p) { return static_cast<const T*>(p)->size(); };
        ops.element = [](void* p, size_t index, ValueRef& out) {
            auto& v = *static_cast<T*>(p);
            if (index >= v.size()) return false;
            out = RefOfElement(v[index]);
            return true;
        };
        if constexpr (IsVector<T>::value) {
            ops.loadable = true;
            ops.make = []() -> void* { return new T(); };
            ops.dispose = [](void* p) { delete static_cast<T*>(p); };
            ops.assign = [](void* to, void* from) { *static_cast<T*>(to) = std::move(*static_cast<T*>(from)); };
            ops.append = [](void* p) { return RefOfElement(static_cast<T*>(p)->emplace_back()); };
        }
        return ops;
    } else if constexpr (std::is_same_v<T, GameObject*>) {
        return {.kind = ValueKind::Object, .object = [](const void* p) { return *static_cast<GameObject* const*>(p); }};
    } else if constexpr (NamedPointer<T>) {
        TypeOps ops{.kind = ValueKind::Named};
        ops.name = [](const void* p) -> const std::string* {
            const auto resource = *static_cast<const T*>(p);
            return resource ? &resource->name : nullptr;
        };
        return ops;
    } else if constexpr (ComponentPointer<T>) {
        TypeOps ops{.kind = ValueKind::ComponentRef};
        ops.component = [](const void* p) -> Component* { return *static_cast<const T*>(p); };
        ops.member = [](void* p, std::string_view name, ValueRef& out) {
            Component* c = *static_cast<T*>(p);
            return c && ComponentMember(c, name, out);
        };
        ops.object = [](const void* p) { return ComponentObject(*static_cast<const T*>(p)); };
        return ops;
    } else if constexpr (Record<T>) {
        TypeOps ops{.kind = ValueKind::Record, .loadable = true};
        ops.reflect = [](void* p, Reflector& r) { static_cast<T*>(p)->Reflect(r); };
        ops.member = [](void* p, std::string_view name, ValueRef& out) {
            return RecordMember(p, [](void* q, Reflector& r) { static_cast<T*>(q)->Reflect(r); }, name, out);
        };
        return ops;
    } else {
        static_assert(sizeof(T) == 0, "type cannot be reflected");
    }
}

template <class T>
inline constexpr TypeOps kOps = MakeOps<T>();

template <class T>
ValueRef RefOfElement(T& value) {
    using U = std::remove_cv_t<T>;
    return ValueRef{&kOps<U>, const_cast<U*>(&value)};
}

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
    return detail::RefOfElement(value);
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

}  // namespace sb
