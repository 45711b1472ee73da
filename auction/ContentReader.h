// Reads values of an auction's content files without ever throwing: each value is checked for its
// type and range before it is taken, and a value that fails is an error naming its field.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "auction/AuctionContent.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {

// Collects problems instead of stopping at the first: a failed read adds an error and returns
// false or null, and the caller may go on to the next field. The single-value readers leave their
// output untouched on failure, so a default set beforehand survives.
class ContentReader {
public:
    explicit ContentReader(std::vector<ContentError>& errors) : errors(errors) {}

    void Error(std::string field, std::string what) { errors.push_back({std::move(field), std::move(what)}); }
    // Counts everything in the shared list, including errors added before this reader existed.
    // Compare two counts to learn whether a stretch of reading failed.
    size_t ErrorCount() const { return errors.size(); }

    // `name` is the key looked up and `field` the path put in the error. The result points into
    // `parent`, so it must not outlive it. A key holding JSON null is found, and is left for the
    // type check to refuse.
    const Json* Find(const Json& parent, const char* name, const std::string& field) {
        if (!parent.is_object()) {
            Error(field, "is missing (its parent is not an object)");
            return nullptr;
        }
        auto it = parent.find(name);
        if (it == parent.end()) {
            Error(field, "is missing");
            return nullptr;
        }
        return &*it;
    }
    // Absence is no error here, and neither is a parent that isn't an object; both give null.
    static const Json* Optional(const Json& parent, const char* name) {
        if (!parent.is_object()) return nullptr;
        auto it = parent.find(name);
        return it == parent.end() ? nullptr : &*it;
    }

    bool Int(const Json& v, const std::string& field, int32_t& out) {
        // Unsigned values are compared as uint64_t first, since one above the int64_t range would
        // wrap if read as signed. 2147483647 passes, 2147483648 fails, and 3.0 fails because it is
        // stored as a floating-point number.
        if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t{INT32_MAX}) ||
            (!v.is_number_unsigned() && (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                         v.get<int64_t>() > std::numeric_limits<int32_t>::max()))) {
            Error(field, "must be a 32-bit integer");
            return false;
        }
        out = v.is_number_unsigned() ? static_cast<int32_t>(v.get<uint64_t>()) : static_cast<int32_t>(v.get<int64_t>());
        return true;
    }

    // A number of content's scale (positions, sizes, factors): finite and within a million, so
    // that it converts to a float exactly enough and no sum of them overflows.
    static bool IsNumber(const Json& v) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        return std::isfinite(d) && std::fabs(d) <= 1e6;
    }
    bool Number(const Json& v, const std::string& field, float& out) {
        if (!IsNumber(v)) {
            Error(field, "must be a number (within a million)");
            return false;
        }
        out = static_cast<float>(v.get<double>());
        return true;
    }

    bool Bool(const Json& v, const std::string& field, bool& out) {
        if (!v.is_boolean()) {
            Error(field, "must be true or false");
            return false;
        }
        out = v.get<bool>();
        return true;
    }

    // An empty string is accepted; a caller that needs text must check for it.
    bool String(const Json& parent, const char* name, const std::string& field, std::string& out) {
        const Json* v = Find(parent, name, field);
        if (!v) return false;
        if (!v->is_string()) {
            Error(field, "must be a string");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    // Appends to `out` without clearing it and skips bad entries: ["a", 3, "b"] adds a and b and
    // reports entry [1]. Later positions then no longer match the file, and with no return value
    // only the error list tells.
    void Strings(const Json& parent, const char* name, std::vector<std::string>& out) {
        const Json* v = Find(parent, name, name);
        if (!v) return;
        if (!v->is_array() || v->empty()) {
            Error(name, "must be a non-empty array of texts");
            return;
        }
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string())
                Error(std::string(name) + "[" + std::to_string(i) + "]", "must be a text");
            else
                out.push_back((*v)[i].get<std::string>());
        }
    }

    // [x, y] or [x, y, z].
    bool Position(const Json& parent, const char* name, const std::string& field, Vec3& out) {
        const Json* v = Find(parent, name, field);
        if (!v) return false;
        return PositionValue(*v, field, out);
    }
    bool PositionValue(const Json& v, const std::string& field, Vec3& out) {
        // The size is settled before any element is read. [10, 20] gives z = 0.
        if (!v.is_array() || v.size() < 2 || v.size() > 3 || !std::all_of(v.begin(), v.end(), IsNumber)) {
            Error(field, "must be a position [x, y]");
            return false;
        }
        out = {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>()),
               v.size() == 3 ? static_cast<float>(v[2].get<double>()) : 0.f};
        return true;
    }

    // [low, high] with low <= high, each within [min, max].
    bool Span(const Json& v, const std::string& field, double min, double max, double& low, double& high) {
        // Type and size come first, so the comparisons only see two numbers. With limits 0 and 1,
        // [0.5, 0.5] passes and [0.8, 0.2] fails. IsNumber's limit of a million applies too,
        // however wide the given limits.
        if (!v.is_array() || v.size() != 2 || !std::all_of(v.begin(), v.end(), IsNumber) ||
            v[0].get<double>() > v[1].get<double>() || v[0].get<double>() < min || v[1].get<double>() > max) {
            Error(field, "must be [low, high] with " + Num(min) + " <= low <= high <= " + Num(max));
            return false;
        }
        low = v[0].get<double>();
        high = v[1].get<double>();
        return true;
    }

private:
    // Trims the six decimals of to_string for the message: 0.5 goes from "0.500000" to "0.5", and
    // 10 from "10.000000" to "10." and then "10". The point stops the trimming from eating the
    // zero of 10.
    static std::string Num(double d) {
        std::string s = std::to_string(d);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // A reference to the caller's list, which must outlive the reader.
    std::vector<ContentError>& errors;
};

}  // namespace sb
