/*
 * Makes C++ component classes reachable from data: a registered type gets a TypeInfo with a
 * factory, field readers and writers, and callable operations. Registry::Add stores the entry and
 * hands back a TypeBuilder, whose chained calls append to that stored entry. The lambdas capture
 * member pointers, so a caller needs only a Component reference and JSON to use them.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/TypeNames.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/TypeInfo.h"

namespace engine {

template <class T>
class TypeBuilder;

// Every component type the game knows, by the name scene files use. Registering is one line per
// type with the fields and operations chained on it:
//
//   registry.Add<Train>("Train").Field("isBreak", &Train::isBreak).Op("Break", &Train::Break);
class Registry {
public:
    static Registry& Get();

    template <class T>
    TypeBuilder<T> Add(const std::string& name);

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Find(const Component& component) const {
        return Find(std::type_index(typeid(component)));
    }
    std::vector<std::string> Names() const;

    TypeInfo& Insert(TypeInfo info);

private:
    // Owns the entries; byType_ below only points at them, so the two maps must change together.
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

namespace detail {

// The decayed type gives a const reference parameter a value of its own to read into. Messages
// count from 1: a bad value at index 0 is reported as "argument 1: ...".
template <class A>
std::decay_t<A> ReadArgument(const nlohmann::json& args, std::size_t index, LoadContext& ctx) {
    std::decay_t<A> value{};
    try {
        FieldCodec<std::decay_t<A>>::Read(value, args.at(index), ctx);
    } catch (const FieldError& e) {
        throw FieldError(fmt::format("argument {}: {}", index + 1, e.what()));
    }
    return value;
}

template <class T, class F, class R, class... A, std::size_t... I>
nlohmann::json CallWith(T& target, F fn, const nlohmann::json& args, LoadContext& ctx,
                        std::index_sequence<I...>) {
    if (!args.is_array() || args.size() != sizeof...(A)) {
        throw FieldError(fmt::format("takes {} argument(s), got {}", sizeof...(A),
                                     args.is_array() ? args.size() : 0));
    }
    // Arguments are read left to right before the call.
    std::tuple<std::decay_t<A>...> values{ReadArgument<A>(args, I, ctx)...};
    if constexpr (std::is_void_v<R>) {
        (target.*fn)(std::get<I>(values)...);
        return nullptr;
    } else {
        return FieldCodec<std::decay_t<R>>::Write((target.*fn)(std::get<I>(values)...));
    }
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    // The static_cast is unchecked, so the component handed to these lambdas must really be a T.
    // Reading writes straight into the member, without a setter.
    template <class M>
    TypeBuilder& Field(const std::string& name, M T::*member) {
        info_->fields.push_back(
            FieldInfo{name, FieldCodec<M>::TypeName(),
                      [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                          FieldCodec<M>::Read(static_cast<T&>(c).*member, j, ctx);
                      },
                      [member](const Component& c) {
                          return FieldCodec<M>::Write(static_cast<const T&>(c).*member);
                      }});
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& Op(const std::string& name, R (T::*fn)(A...)) {
        return AddOperation<R, A...>(name, fn);
    }
    // Queries (const operations) too, so the console can read them.
    template <class R, class... A>
    TypeBuilder& Op(const std::string& name, R (T::*fn)(A...) const) {
        return AddOperation<R, A...>(name, fn);
    }

    TypeInfo& info() { return *info_; }

private:
    // Op names R and A explicitly and F is deduced, so const and non-const member pointers share
    // this one body.
    template <class R, class... A, class F>
    TypeBuilder& AddOperation(const std::string& name, F fn) {
        info_->operations.push_back(OperationInfo{
            name,
            {FieldCodec<std::decay_t<A>>::TypeName()...},
            [fn](Component& c, const nlohmann::json& args, LoadContext& ctx) {
                return detail::CallWith<T, F, R, A...>(static_cast<T&>(c), fn, args, ctx,
                                                       std::index_sequence_for<A...>{});
            }});
        return *this;
    }

    TypeInfo* info_;
};

// T needs a default constructor for create. The builder points at the registry's own entry, so it
// must not be used after the same name has been registered again.
template <class T>
TypeBuilder<T> Registry::Add(const std::string& name) {
    TypeInfo info;
    info.name = name;
    info.type = std::type_index(typeid(T));
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeNames::Set(info.type, name);
    return TypeBuilder<T>(Insert(std::move(info)));
}

}  // namespace engine
