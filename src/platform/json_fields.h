#pragma once

// Field readers for the JSON data assets. A missing or null field leaves the value as it is; a
// field of the wrong kind or out of range throws, and the asset loader rejects the whole asset
// with the message ("field \"name\" must be ...").
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/resources.h"

namespace engine::json_fields {

using nlohmann::json;

[[noreturn]] inline void Bad(const std::string& field, const std::string& what) {
    throw std::runtime_error("field \"" + field + "\" " + what);
}

// The field's value, or null when it is missing or written as null.
inline const json* Field(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

template <class Int>
Int WholeNumber(const json& v, const std::string& key) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
            Bad(key, "is out of range");
        }
        return static_cast<Int>(u);
    }
    if (!v.is_number_integer()) Bad(key, "must be a whole number");
    const auto n = v.get<std::int64_t>();
    if (n < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
        n > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
        Bad(key, "is out of range");
    }
    return static_cast<Int>(n);
}

// A finite number that fits a float.
inline float Number(const json& v, const std::string& key) {
    if (!v.is_number()) Bad(key, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Bad(key, "is out of range");
    }
    return static_cast<float>(d);
}

template <class Int>
void ReadWhole(const json& j, const char* key, Int& out) {
    if (const json* v = Field(j, key)) out = WholeNumber<Int>(*v, key);
}

inline void ReadInt(const json& j, const char* key, int& out) {
    ReadWhole(j, key, out);
}

inline void ReadFloat(const json& j, const char* key, float& out) {
    if (const json* v = Field(j, key)) out = Number(*v, key);
}

inline void ReadBool(const json& j, const char* key, bool& out) {
    if (const json* v = Field(j, key)) {
        if (!v->is_boolean()) Bad(key, "must be true or false");
        out = v->get<bool>();
    }
}

inline void ReadString(const json& j, const char* key, std::string& out) {
    if (const json* v = Field(j, key)) {
        if (!v->is_string()) Bad(key, "must be a text");
        out = v->get<std::string>();
    }
}

// An enumeration written as its name (parse: name -> optional value) or as its number.
template <class E, class Parse>
void ReadEnum(const json& j, const char* key, E& out, Parse parse) {
    const json* v = Field(j, key);
    if (!v) return;
    if (v->is_string()) {
        auto e = parse(v->get<std::string>());
        if (!e) Bad(key, "has an unknown name \"" + v->get<std::string>() + "\"");
        out = *e;
        return;
    }
    out = static_cast<E>(WholeNumber<int>(*v, key));
}

inline void ReadVector(const json& j, const char* key, Vector3& out) {
    if (const json* v = Field(j, key)) {
        if (!v->is_array() || v->size() != 3) Bad(key, "must be [x, y, z]");
        out = Vector3(Number((*v)[0], key), Number((*v)[1], key), Number((*v)[2], key));
    }
}

// A resource named by its path; a missing one is left out with a warning that names its owner.
template <class T, class Out>
void ReadResourceAs(const json& j, const char* key, Out& out, const std::string& owner) {
    std::string path;
    ReadString(j, key, path);
    if (path.empty()) return;
    out = Resources::Load<T>(path);
    if (!out) Debug::LogWarning(owner + ": " + key + " '" + path + "' not found");
}

template <class T>
void ReadResource(const json& j, const char* key, std::shared_ptr<T>& out,
                  const std::string& owner) {
    ReadResourceAs<T>(j, key, out, owner);
}

// A template object.
inline void ReadResource(const json& j, const char* key, Ref<GameObject>& out,
                         const std::string& owner) {
    ReadResourceAs<GameObject>(j, key, out, owner);
}

}  // namespace engine::json_fields
