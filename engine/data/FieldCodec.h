/*
 * Converts field values between C++ and scene JSON, with the codec chosen at compile time from the
 * field's type. A type with no specialisation fails to compile, because the primary template has
 * no body. Read checks the JSON kind first and throws FieldError on a mismatch; lists, enums and
 * vectors pass their elements on to simpler codecs or helpers. References need the LoadContext to
 * turn text into live objects, while the plain values ignore it. TypeName gives the schema's name
 * for the type.
 */
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeNames.h"
#include "engine/data/FieldError.h"
#include "engine/data/LoadContext.h"

namespace engine {

// How a field's C++ type reads from and writes to scene-file JSON. Specialise it next to a new
// field type (asset handles do so in their own headers).
template <class T, class Enable = void>
struct FieldCodec;

namespace detail {
inline const char* JsonKind(const nlohmann::json& j) {
    return j.type_name();
}
// Marked noreturn because callers go straight on to use the value after it, without a return of
// their own.
[[noreturn]] inline void Expected(const char* what, const nlohmann::json& j) {
    throw FieldError(fmt::format("expected {}, got {}", what, JsonKind(j)));
}
}  // namespace detail

// Strict: 0 and 1 are not taken for false and true.
template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static void Read(bool& v, const nlohmann::json& j, LoadContext&) {
        if (!j.is_boolean()) {
            detail::Expected("a boolean", j);
        }
        v = j.get<bool>();
    }
    static nlohmann::json Write(const bool& v) { return v; }
};

// Covers the integer types of all widths. bool is an integral type too and is excluded so that it
// keeps its own codec.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "int"; }
    static void Read(T& v, const nlohmann::json& j, LoadContext&) {
        // Tests the stored JSON kind, not the value: 3.0 is a float and is refused.
        if (!j.is_number_integer()) {
            detail::Expected("an integer", j);
        }
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // form gets its own check. Reading 300 into a std::uint8_t stops here, as 300 is above
        // 255.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                throw FieldError(fmt::format("{} is out of range", u));
            }
            v = static_cast<T>(u);
            return;
        }
        const auto i = j.get<std::int64_t>();
        // The sign is tested before the cast to unsigned, where a negative value would turn into a
        // huge one. -1 for an unsigned field fails the first test, as its minimum is 0. Positive
        // signed values come from JSON built in code.
        if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (i > 0 && static_cast<std::uint64_t>(i) >
                          static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
            throw FieldError(fmt::format("{} is out of range", i));
        }
        v = static_cast<T>(i);
    }
    static nlohmann::json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "float"; }
    static void Read(T& v, const nlohmann::json& j, LoadContext&) {
        // Integers count as numbers too, so 3 is as good as 3.0.
        if (!j.is_number()) {
            detail::Expected("a number", j);
        }
        v = j.get<T>();
    }
    static nlohmann::json Write(const T& v) {
        // JSON has no NaN or infinity, so null is written for them.
        if (!std::isfinite(v)) {
            return nullptr;
        }
        return v;
    }
};

// Enums read as their integer value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string TypeName() { return "enum"; }
    static void Read(T& v, const nlohmann::json& j, LoadContext& ctx) {
        std::underlying_type_t<T> raw{};
        // Goes through the integer codec, so the range checked is that of the underlying type, not
        // the list of enumerators.
        FieldCodec<std::underlying_type_t<T>>::Read(raw, j, ctx);
        v = static_cast<T>(raw);
    }
    static nlohmann::json Write(const T& v) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static void Read(std::string& v, const nlohmann::json& j, LoadContext&) {
        if (!j.is_string()) {
            detail::Expected("a string", j);
        }
        v = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

// Shared by the glm vector types, which differ here just in their number of components.
template <int N>
struct VectorCodec {
    template <class V>
    static void Read(V& v, const nlohmann::json& j) {
        // The count must match exactly: a colour given as three numbers, without alpha, is
        // refused.
        if (!j.is_array() || j.size() != N) {
            throw FieldError(fmt::format("expected an array of {} numbers", N));
        }
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number()) {
                throw FieldError(fmt::format("expected an array of {} numbers", N));
            }
            v[i] = j[i].get<float>();
        }
    }
    template <class V>
    static nlohmann::json Write(const V& v) {
        // Starts as an array explicitly, since a default JSON value is null.
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) {
            a.push_back(v[i]);
        }
        return a;
    }
};

template <>
struct FieldCodec<glm::vec2> {
    static std::string TypeName() { return "vec2"; }
    static void Read(glm::vec2& v, const nlohmann::json& j, LoadContext&) {
        VectorCodec<2>::Read(v, j);
    }
    static nlohmann::json Write(const glm::vec2& v) { return VectorCodec<2>::Write(v); }
};

template <>
struct FieldCodec<glm::vec3> {
    static std::string TypeName() { return "vec3"; }
    static void Read(glm::vec3& v, const nlohmann::json& j, LoadContext&) {
        VectorCodec<3>::Read(v, j);
    }
    static nlohmann::json Write(const glm::vec3& v) { return VectorCodec<3>::Write(v); }
};

// Colours are RGBA in 0..1.
template <>
struct FieldCodec<glm::vec4> {
    static std::string TypeName() { return "color"; }
    static void Read(glm::vec4& v, const nlohmann::json& j, LoadContext&) {
        VectorCodec<4>::Read(v, j);
    }
    static nlohmann::json Write(const glm::vec4& v) { return VectorCodec<4>::Write(v); }
};

namespace detail {
// "/A/B" or "template:NAME[/path]"; null or "" leave the reference unset.
inline Object* ResolveObjectText(const std::string& text, LoadContext& ctx) {
    static const std::string kTemplate = "template:";
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    // "template:Lamp/Bulb" passes "Lamp/Bulb" to ResolveTemplate; other text goes whole to
    // ResolveObject.
    Object* o = text.rfind(kTemplate, 0) == 0 ? ctx.ResolveTemplate(text.substr(kTemplate.size()))
                                              : ctx.ResolveObject(text);
    // Callers rely on a non-null result and use it unchecked. They also deal with null and empty
    // references before coming here.
    if (!o) {
        throw FieldError(fmt::format("reference \"{}\" resolves to nothing", text));
    }
    return o;
}
}  // namespace detail

template <>
struct FieldCodec<Ref<Object>> {
    static std::string TypeName() { return "ref:Object"; }
    static void Read(Ref<Object>& v, const nlohmann::json& j, LoadContext& ctx) {
        // Unset is a valid value and clears what the field held, unlike a path that resolves to
        // nothing, which is an error.
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v.Reset();
            return;
        }
        if (!j.is_string()) {
            detail::Expected("an object path", j);
        }
        v.Reset(detail::ResolveObjectText(j.get<std::string>(), ctx));
    }
    static nlohmann::json Write(const Ref<Object>& v) {
        // An unset reference is written as null, which Read turns back into an unset one.
        if (Object* o = v.Get()) {
            return o->IsTemplate() ? "template:" + o->name() : o->Path();
        }
        return nullptr;
    }
};

// A component reference: "/A/B#Type", or "/A/B" for the first component of the field's type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string TypeName() { return "ref:" + TypeNames::Of(typeid(T)); }
    static void Read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v.Reset();
            return;
        }
        if (!j.is_string()) {
            detail::Expected("a component path", j);
        }
        const std::string text = j.get<std::string>();
        const std::size_t hash = text.find('#');
        // Without a '#', hash is npos and substr returns the whole text as the path.
        const std::string path = text.substr(0, hash);
        Object* o = detail::ResolveObjectText(path, ctx);
        T* found = nullptr;
        if (hash == std::string::npos) {
            found = o->GetComponent<T>();
        } else {
            const std::string typeName = text.substr(hash + 1);
            for (const auto& c : o->components()) {
                if (c->TypeName() == typeName) {
                    // The name picks the component and the cast then checks that it fits, so a
                    // field of a base type accepts a component of a derived type.
                    found = dynamic_cast<T*>(c.get());
                    if (!found) {
                        throw FieldError(fmt::format("\"{}\" is a {}, not a {}", text, typeName,
                                                     TypeNames::Of(typeid(T))));
                    }
                    // The first component of that name settles it; later ones are not tried.
                    break;
                }
            }
        }
        if (!found) {
            // A field that takes any component wants the type the reference names.
            std::string wanted = TypeNames::Of(typeid(T));
            // Component itself would say little in a message, so the reference's own type is used:
            // "/Cab#Train" reports "has no Train component", and "/Cab" just "has no component".
            if constexpr (std::is_same_v<T, Component>) {
                wanted = hash == std::string::npos ? "" : text.substr(hash + 1) + " ";
                throw FieldError(fmt::format("\"{}\" has no {}component", text, wanted));
            }
            throw FieldError(fmt::format("\"{}\" has no {} component", text, wanted));
        }
        v.Reset(found);
    }
    static nlohmann::json Write(const Ref<T>& v) {
        if (T* c = v.Get()) {
            const Object& o = c->object();
            // The type is written even where the path alone would do, so reading back looks it up
            // by name and does not depend on which matching component comes first.
            return (o.IsTemplate() ? "template:" + o.name() : o.Path()) + "#" + c->TypeName();
        }
        return nullptr;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "list<" + FieldCodec<T>::TypeName() + ">"; }
    static void Read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::Expected("an array", j);
        }
        // Elements are default-constructed and then read in place, so T needs a default
        // constructor. The list replaces v only once all of them have been read.
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::Read(items[i], j[i], ctx);
            } catch (const FieldError& e) {
                // Nested lists add one index per level, outermost first: "[1]: [0]: expected an
                // integer, got string" is the first item of the second list.
                throw FieldError(fmt::format("[{}]: {}", i, e.what()));
            }
        }
        v = std::move(items);
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        // An empty list is written as [] and not null, which Read would refuse.
        nlohmann::json a = nlohmann::json::array();
        for (const T& item : v) {
            a.push_back(FieldCodec<T>::Write(item));
        }
        return a;
    }
};

}  // namespace engine
