#pragma once

#include <string>

#include "engine/data/Registry.h"

namespace engine {

// A schema field read and written through a getter and setter instead of a member, for values the
// setter keeps valid (a slider's value clamped to 0..1): scene files and the console then go
// through the same clamp as code does.
template <class T, class V>
void AddProperty(TypeBuilder<T>& builder, const std::string& name, V (T::*get)() const,
                 void (T::*set)(V)) {
    builder.info().fields.push_back(
        FieldInfo{name, FieldCodec<V>::TypeName(),
                  [set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                      V value{};
                      FieldCodec<V>::Read(value, j, ctx);
                      (static_cast<T&>(c).*set)(value);
                  },
                  [get](const Component& c) {
                      return FieldCodec<V>::Write((static_cast<const T&>(c).*get)());
                  }});
}

}  // namespace engine

namespace engine {

// A schema field that only reads (a query such as a sound source's playing state); writing it is
// a FieldError.
template <class T, class V>
void AddReadOnly(TypeBuilder<T>& builder, const std::string& name, V (T::*get)() const) {
    builder.info().fields.push_back(
        FieldInfo{name, FieldCodec<std::decay_t<V>>::TypeName(),
                  [name](Component&, const nlohmann::json&, LoadContext&) {
                      throw FieldError(name + " is read-only");
                  },
                  [get](const Component& c) {
                      return FieldCodec<std::decay_t<V>>::Write((static_cast<const T&>(c).*get)());
                  }});
}

}  // namespace engine
