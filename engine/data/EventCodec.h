/*
 * Turns binding lists in scene JSON into events that call operations on components. Reading
 * resolves each target and operation at load time through ResolveBinding, so a wrong path, type or
 * name fails then and not when the event fires. What is stored is a callback holding the
 * operation's function, which later gets its arguments as a JSON array. The two codecs differ in
 * the arguments they accept: none for ActionEvent, a single int for IntEvent.
 */
#pragma once

#include <fmt/format.h>

#include "engine/core/Event.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Registry.h"

namespace engine {

namespace detail {

// One binding {"target": "/Cab#Train", "op": "Acceleration"}: the target's operation by its
// schema name.
inline std::pair<Component*, const OperationInfo*> ResolveBinding(const nlohmann::json& j,
                                                                  LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("op") || !j["target"].is_string() ||
        !j["op"].is_string()) {
        throw FieldError("expected a binding {\"target\": \"/Path#Type\", \"op\": \"Name\"}");
    }
    const std::string target = j["target"].get<std::string>();
    const std::string op = j["op"].get<std::string>();
    // "/Cab#Train" splits at index 4 into the object path "/Cab" and the component type "Train".
    const std::size_t hash = target.find('#');
    if (hash == std::string::npos) {
        throw FieldError(
            fmt::format("binding target \"{}\" names no component (\"#Type\")", target));
    }
    // Throws rather than returning null, so o can be used without a check.
    Object* o = ResolveObjectText(target.substr(0, hash), ctx);
    const std::string typeName = target.substr(hash + 1);
    Component* component = nullptr;
    // With several components of the same type on the object, the first one is bound.
    for (const auto& c : o->components()) {
        if (c->TypeName() == typeName) {
            component = c.get();
            break;
        }
    }
    if (!component) {
        throw FieldError(fmt::format("\"{}\" has no {} component", target, typeName));
    }
    // A type the registry does not know and an operation its type lacks end in the same error.
    const TypeInfo* info = Registry::Get().Find(typeName);
    const OperationInfo* operation = info ? info->FindOperation(op) : nullptr;
    if (!operation) {
        throw FieldError(fmt::format("{} has no operation {}", typeName, op));
    }
    return {component, operation};
}

// Context for calls made when an event fires, long after the scene's own LoadContext was in use.
// It resolves no paths, so decoding a reference with it fails with a FieldError.
struct NullContext : LoadContext {
    Object* ResolveObject(const std::string&) override { return nullptr; }
    Object* ResolveTemplate(const std::string&) override { return nullptr; }
};

}  // namespace detail

// Button and listener bindings in scene files: a list of target operations, run in order.
template <>
struct FieldCodec<ActionEvent> {
    static std::string TypeName() { return "event"; }
    static void Read(ActionEvent& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::Expected("an array of bindings", j);
        }
        // Filled aside and moved into v at the end, so a bad binding leaves the field as it was.
        ActionEvent event;
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                auto [component, operation] = detail::ResolveBinding(j[i], ctx);
                if (!operation->arguments.empty()) {
                    throw FieldError(fmt::format("operation {} takes arguments", operation->name));
                }
                // Copied so that the lambda owns its function and does not hold the operation
                // pointer.
                auto call = operation->call;
                event += Action::Named(component, operation->name, [call](Trackable* r) {
                    detail::NullContext none;
                    // The cast back holds because the target given to Named is a Component.
                    call(*static_cast<Component*>(r), nlohmann::json::array(), none);
                });
            } catch (const FieldError& e) {
                // Puts the list position in front of the message, as in "[2]: Train has no
                // operation Stop".
                throw FieldError(fmt::format("[{}]: {}", i, e.what()));
            }
        }
        v = std::move(event);
    }
    // Gives a count, such as {"bindings": 2}, and not the targets; Read takes an array of
    // bindings.
    static nlohmann::json Write(const ActionEvent& v) {
        return nlohmann::json{{"bindings", v.Count()}};
    }
};

// Listeners that receive one int: each bound operation takes an int.
template <>
struct FieldCodec<IntEvent> {
    static std::string TypeName() { return "event<int>"; }
    static void Read(IntEvent& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::Expected("an array of bindings", j);
        }
        IntEvent event;
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                auto [component, operation] = detail::ResolveBinding(j[i], ctx);
                // Arguments are compared by their schema type name, the text FieldCodec gives for
                // integer types.
                if (operation->arguments.size() != 1 || operation->arguments[0] != "int") {
                    throw FieldError(
                        fmt::format("operation {} does not take one int", operation->name));
                }
                auto call = operation->call;
                event += Callback<int>::Named(
                    component, operation->name, [call](Trackable* r, int value) {
                        detail::NullContext none;
                        // The value travels as a one-element array, 5 as [5], since operations
                        // take their arguments by position.
                        call(*static_cast<Component*>(r), nlohmann::json::array({value}), none);
                    });
            } catch (const FieldError& e) {
                throw FieldError(fmt::format("[{}]: {}", i, e.what()));
            }
        }
        v = std::move(event);
    }
    static nlohmann::json Write(const IntEvent& v) {
        return nlohmann::json{{"bindings", v.Count()}};
    }
};

}  // namespace engine
