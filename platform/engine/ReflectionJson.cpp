/*
 * Converts reflected values to and from JSON through the type-erased operations a ValueRef
 * carries. ValueRef::ToJson and FromJson each switch on the value's kind and call themselves for
 * list elements and record members. For records, reflect() walks the members and calls back a
 * Reflector: JsonBuilder collects them into an object, JsonLoader looks each one up in the JSON.
 * Reading reports failure by returning false with a reason, and each level puts its member name or
 * list index in front, as in "items: [2] speed: expected a number".
 */
#include "platform/engine/ReflectionJson.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/engine/GameObject.h"

namespace sb {

Json FloatJson(float value) {
    // JSON has no form for infinity or NaN, so they become null.
    if (!std::isfinite(value)) return nullptr;
    // fmt gives the fewest digits that read back as the same float; parsing those as a double
    // keeps them short when the JSON is printed.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

// An object argument is given as its path, or null for a null pointer; floats go through FloatJson
// so that they keep their short form.
Json ArgJson(const Arg& arg) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, GameObject*>)
                return v ? Json(v->Path()) : Json(nullptr);
            else if constexpr (std::is_same_v<V, float>)
                return FloatJson(v);
            else
                return Json(v);
        },
        arg);
}

// Every component writes into the one flat object, so property names share a single namespace with
// "active".
Json ObjectView(const GameObject* object) {
    if (!object || object->IsDestroyed()) return nullptr;
    Json view = Json::object();
    view["active"] = object->activeInHierarchy();
    for (auto& c : object->Components()) c->ViewProperties(view);
    return view;
}

// Shows the whole object that the component sits on, not the component alone.
Json ComponentView(const Component* component) {
    if (!component) return nullptr;
    return ObjectView(component->gameObject());
}

namespace {

// Integers are kept in their own width; these read and write one of `size` bytes.
int64_t ReadSigned(const void* p, size_t size) {
    switch (size) {
        case 1: return *static_cast<const int8_t*>(p);
        case 2: return *static_cast<const int16_t*>(p);
        case 4: return *static_cast<const int32_t*>(p);
        default: return *static_cast<const int64_t*>(p);
    }
}
uint64_t ReadUnsigned(const void* p, size_t size) {
    switch (size) {
        case 1: return *static_cast<const uint8_t*>(p);
        case 2: return *static_cast<const uint16_t*>(p);
        case 4: return *static_cast<const uint32_t*>(p);
        default: return *static_cast<const uint64_t*>(p);
    }
}
// Keeps the low `size` bytes. A negative number arrives sign-extended to 64 bits, so -2 cut to two
// bytes is 0xFFFE, which ReadSigned gives back as -2. The caller checks the range first, since an
// oversized value would be cut silently.
void WriteInteger(void* p, size_t size, uint64_t bits) {
    switch (size) {
        case 1: *static_cast<uint8_t*>(p) = static_cast<uint8_t>(bits); break;
        case 2: *static_cast<uint16_t*>(p) = static_cast<uint16_t>(bits); break;
        case 4: *static_cast<uint32_t*>(p) = static_cast<uint32_t>(bits); break;
        default: *static_cast<uint64_t*>(p) = bits; break;
    }
}

class JsonBuilder final : public Reflector {
public:
    void Visit(const char* name, ValueRef value) override { out[name] = value.ToJson(); }
    Json out = Json::object();
};

// Reads the members of one record. The walk over the members cannot be broken off, so after the
// first failure `ok` turns the remaining visits into no-ops; members read before it keep their new
// values. Holds the JSON by reference, so it must not outlive it.
class JsonLoader final : public Reflector {
public:
    explicit JsonLoader(const Json& json) : json(json) {}
    void Visit(const char* name, ValueRef value) override {
        if (!ok) return;
        auto it = json.find(name);
        if (it == json.end()) return;
        // Inside a record, a member that is not loadable is passed over even when the JSON names
        // it, whereas FromJson called on such a value directly fails.
        if (!value.ops->loadable) return;
        std::string why;
        if (!FromJson(value, *it, why)) {
            ok = false;
            error = std::string(name) + ": " + why;
        }
    }
    const Json& json;
    bool ok = true;
    std::string error;
};

bool ReadInteger(const ValueRef& value, const Json& j, std::string& error) {
    // A number written with a fraction, even 3.0, is not an integer here. The comma expression
    // sets the reason and returns false.
    if (!j.is_number_integer()) return error = "expected an integer", false;
    const size_t size = value.ops->size;
    const bool isSigned = value.ops->kind == ValueKind::Signed;
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined. One byte
    // gives 255 here, and 127 and -128 for the signed limits below.
    const uint64_t unsignedMax = size >= 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << (8 * size)) - 1;
    const int64_t signedMax = size >= 8 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (8 * size - 1)) - 1;
    const int64_t signedMin = -signedMax - 1;
    // The parser stores non-negative integers as unsigned, so they are compared as uint64_t;
    // values above the int64_t maximum would turn negative if fetched as signed.
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > (isSigned ? static_cast<uint64_t>(signedMax) : unsignedMax)) return error = "integer out of range", false;
        WriteInteger(value.ptr, size, u);
        return true;
    }
    const auto i = j.get<int64_t>();
    // The test for i >= 0 must come before the cast: -1 would become the largest uint64_t and pass
    // as an eight-byte unsigned value.
    const bool inRange = isSigned ? i >= signedMin && i <= signedMax : i >= 0 && static_cast<uint64_t>(i) <= unsignedMax;
    if (!inRange) return error = "integer out of range", false;
    WriteInteger(value.ptr, size, static_cast<uint64_t>(i));
    return true;
}

bool ReadList(const ValueRef& value, const Json& j, std::string& error) {
    if (!j.is_array()) return error = "expected an array", false;
    const TypeOps& ops = *value.ops;
    // Read whole into a new list, so that a list that does not read leaves the old one as it was.
    const std::unique_ptr<void, void (*)(void*)> read(ops.make(), ops.dispose);
    for (size_t i = 0; i < j.size(); ++i) {
        // The reference points into the list under construction, so it is filled before the next
        // append, which may move the elements.
        const ValueRef element = ops.append(read.get());
        std::string why;
        if (!FromJson(element, j[i], why)) return error = "[" + std::to_string(i) + "] " + why, false;
    }
    // Reached only when every element has read. The temporary list is disposed of on return, on
    // the failing paths as well.
    ops.assign(value.ptr, read.get());
    return true;
}

}  // namespace

Json ValueRef::ToJson() const {
    switch (ops->kind) {
        case ValueKind::Bool: return *static_cast<const bool*>(ptr);
        case ValueKind::Signed: return ReadSigned(ptr, ops->size);
        case ValueKind::Unsigned: return ReadUnsigned(ptr, ops->size);
        case ValueKind::Float: return FloatJson(*static_cast<const float*>(ptr));
        case ValueKind::Double: return *static_cast<const double*>(ptr);
        case ValueKind::String: return *static_cast<const std::string*>(ptr);
        case ValueKind::Enum:
            // An enum type without a name function is written as its number.
            if (ops->enumName) return ops->enumName(ptr);
            return ops->enumNumber(ptr);
        case ValueKind::Vec2: {
            const auto& v = *static_cast<const Vec2*>(ptr);
            return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}};
        }
        case ValueKind::Vec3: {
            const auto& v = *static_cast<const Vec3*>(ptr);
            return Json{{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
        }
        case ValueKind::Color: {
            const auto& v = *static_cast<const Color*>(ptr);
            return Json{{"r", FloatJson(v.r)}, {"g", FloatJson(v.g)}, {"b", FloatJson(v.b)}, {"a", FloatJson(v.a)}};
        }
        case ValueKind::List: {
            Json arr = Json::array();
            const size_t n = ops->count(ptr);
            for (size_t i = 0; i < n; ++i) {
                ValueRef element;
                // An element that cannot be supplied is left out, so the array may be shorter than
                // count().
                if (ops->element(ptr, i, element)) arr.push_back(element.ToJson());
            }
            return arr;
        }
        case ValueKind::Record: {
            JsonBuilder b;
            ops->reflect(ptr, b);
            // A member of a local is not moved implicitly on return; without std::move the whole
            // object would be copied.
            return std::move(b.out);
        }
        case ValueKind::Object: return ObjectView(ops->object(ptr));
        case ValueKind::ComponentRef: return ComponentView(ops->component(ptr));
        case ValueKind::Named: {
            const std::string* name = ops->name(ptr);
            return name ? Json(*name) : Json(nullptr);
        }
    }
    return nullptr;
}

// Writes through value.ptr only after the JSON type has been checked, so a scalar or vector that
// fails keeps its old value. `error` is set only on failure.
bool FromJson(const ValueRef& value, const Json& j, std::string& error) {
    if (!value.ops->loadable) return error = "this field is not read from files", false;
    switch (value.ops->kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) return error = "expected a boolean", false;
            *static_cast<bool*>(value.ptr) = j.get<bool>();
            return true;
        case ValueKind::Signed:
        case ValueKind::Unsigned: return ReadInteger(value, j, error);
        // Any JSON number will do, so 3 reads as 3.0.
        case ValueKind::Float:
            if (!j.is_number()) return error = "expected a number", false;
            *static_cast<float*>(value.ptr) = j.get<float>();
            return true;
        case ValueKind::Double:
            if (!j.is_number()) return error = "expected a number", false;
            *static_cast<double*>(value.ptr) = j.get<double>();
            return true;
        case ValueKind::String:
            if (!j.is_string()) return error = "expected a string", false;
            *static_cast<std::string*>(value.ptr) = j.get<std::string>();
            return true;
        case ValueKind::Vec2:
        case ValueKind::Vec3: {
            if (!j.is_object()) return error = "expected an object with x and y", false;
            // Both coordinates are checked before either is stored, so a missing y does not leave
            // a new x behind.
            for (const char* k : {"x", "y"})
                if (!j.contains(k) || !j[k].is_number()) return error = std::string("expected number ") + k, false;
            const float x = j["x"].get<float>(), y = j["y"].get<float>();
            if (value.ops->kind == ValueKind::Vec2) {
                *static_cast<Vec2*>(value.ptr) = {x, y};
            } else {
                auto& v = *static_cast<Vec3*>(value.ptr);
                v.x = x;
                v.y = y;
                // Unlike an absent record member, an absent or non-numeric z does not keep its old
                // value but becomes 0.
                v.z = j.contains("z") && j["z"].is_number() ? j["z"].get<float>() : 0.f;
            }
            return true;
        }
        case ValueKind::List: return ReadList(value, j, error);
        case ValueKind::Record: {
            if (!j.is_object()) return error = "expected an object", false;
            JsonLoader loader(j);
            value.ops->reflect(value.ptr, loader);
            if (!loader.ok) return error = loader.error, false;
            return true;
        }
        // Enums, colours and references to objects or components are written by ToJson but have no
        // reading case, so they end here even if marked loadable.
        default: return error = "this field is not read from files", false;
    }
}

}  // namespace sb
