#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

// A parameterless (or typed-argument) operation bound to its receiver. Two callbacks are equal
// when both the receiver and the operation match. A callback whose receiver is gone does nothing.
template <class... Args>
class Callback {
public:
    using Invoker = std::function<void(Trackable*, Args...)>;

    Callback() = default;
    Callback(Trackable* receiver, std::string opKey, Invoker invoke)
        : receiver_(receiver), opKey_(std::move(opKey)), invoke_(std::move(invoke)) {}

    // Bound to a member operation: `Callback<>::Of(this, &Train::Acceleration)`.
    template <class C>
    static Callback Of(C* receiver, void (C::*op)(Args...)) {
        return Callback(receiver, KeyOf(op),
                        [op](Trackable* r, Args... args) { (static_cast<C*>(r)->*op)(args...); });
    }

    // Bound to a receiver by a name of the caller's choosing (scene-file bindings use the schema's
    // operation name).
    static Callback Named(Trackable* receiver, const std::string& name, Invoker invoke) {
        return Callback(receiver, "named:" + name, std::move(invoke));
    }

    void operator()(Args... args) const {
        Trackable* r = receiver_.Get();
        if (r && invoke_) {
            invoke_(r, args...);
        }
    }

    bool IsReceiverAlive() const { return receiver_.IsSet(); }
    Trackable* Receiver() const { return receiver_.Get(); }
    const std::string& OperationKey() const { return opKey_; }

    friend bool operator==(const Callback& a, const Callback& b) {
        return a.receiver_.Address() == b.receiver_.Address() && a.opKey_ == b.opKey_;
    }

private:
    template <class M>
    static std::string KeyOf(M op) {
        std::string key = typeid(M).name();
        key += ':';
        char bytes[sizeof(M)];
        std::memcpy(bytes, &op, sizeof(M));
        key.append(bytes, sizeof(M));
        return key;
    }

    Ref<Trackable> receiver_;
    std::string opKey_;
    Invoker invoke_;
};

using Action = Callback<>;

}  // namespace engine
