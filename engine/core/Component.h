#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Sequence.h"
#include "engine/core/Trackable.h"

namespace engine {

class Object;
class Transform;
class Collider;
struct Contact;

// Base of every component. The lifecycle, in the order the engine calls it:
//
//   OnCreate      once, when the object first becomes active in the hierarchy (at load or spawn
//                 if active, else at its first activation); every field is set by then.
//   OnEnable      right after OnCreate when enabled, and each time it becomes enabled and active.
//   OnStart       once, before its first OnUpdate, after every OnCreate of the same load. No
//                 physics event reaches a component before its OnStart.
//   OnPhysicsStep each fixed step of game time (none while the time scale is 0).
//   OnUpdate      each frame; OnLateUpdate after every OnUpdate and the resumed sequences.
//   OnDisable     when disabled or deactivated (and before OnDestroy if it was enabled).
//   OnDestroy     when destroyed or its scene unloads, if OnCreate ran.
//   OnTrigger*/OnContact*  physics events, during the physics step, to started components; a
//                 pair begins only once both sides' components have started.
//
// A hook that throws is logged with the object, the component and the hook; the frame goes on.
class Component : public Trackable {
public:
    Component() = default;
    // Copies carry the field values and the enabled flag, never the owner or lifecycle state.
    Component(const Component& other)
        : Trackable(other), enabled_(other.enabled_), hooks_(other.hooks_) {}
    Component& operator=(const Component& other) {
        enabled_ = other.enabled_;
        return *this;
    }
    ~Component() override = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    bool HasObject() const { return object_ != nullptr; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // OnStart has run (it runs once, in the start phase after the component is first enabled).
    bool HasStarted() const { return started_; }

    // The registered type name ("Train"), or the C++ class name when unregistered.
    std::string TypeName() const;

    // Named delayed calls in game time.
    void Invoke(const std::string& name, double delaySeconds, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelAllInvokes();
    bool IsInvoking(const std::string& name) const;

    // Timed sequences: the first step runs before StartSequence returns.
    void StartSequence(const std::string& name, Sequence sequence);
    void StopSequence(const std::string& name);
    void StopAllSequences();
    bool IsSequenceRunning(const std::string& name) const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnContactEnter(const Contact&) {}
    virtual void OnContactStay(const Contact&) {}

    // For template copies: a new component of the same type with the same field values, and a
    // second pass that copies the fields again once every copy exists (so references inside the
    // copied tree point into the copy).
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void CopyFieldsFrom(const Component& original) = 0;

    // The per-frame hooks a type overrides. The engine visits a component in a hook's pass only
    // if its type overrides that hook: a pass then walks only the components it calls.
    enum Hook : std::uint8_t {
        kPhysicsStepHook = 1 << 0,
        kUpdateHook = 1 << 1,
        kLateUpdateHook = 1 << 2,
        kEveryHook = kPhysicsStepHook | kUpdateHook | kLateUpdateHook,
    };
    bool Overrides(Hook hook) const { return (hooks_ & hook) != 0; }

private:
    friend class Object;
    friend class Engine;
    template <class T, class Base>
    friend class ComponentOf;

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    // Types not made through ComponentOf may override any hook.
    std::uint8_t hooks_ = kEveryHook;
};

// Derive components from this: `class Train : public engine::ComponentOf<Train>`. A family of
// components with a common base derives through it: `ComponentOf<BoxCollider, Collider>`.
template <class T, class Base = Component>
class ComponentOf : public Base {
public:
    ComponentOf() { static_cast<Component*>(this)->hooks_ = Hooks(); }
    ComponentOf(const ComponentOf&) = default;
    ComponentOf& operator=(const ComponentOf&) = default;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    void CopyFieldsFrom(const Component& original) override {
        static_cast<T&>(*this) = static_cast<const T&>(original);
    }

private:
    // A hook T leaves alone is still Component's own: its member pointer names Component.
    static constexpr std::uint8_t Hooks() {
        using Empty = void (Component::*)();
        std::uint8_t hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), Empty>) {
            hooks |= Component::kPhysicsStepHook;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Empty>) {
            hooks |= Component::kUpdateHook;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Empty>) {
            hooks |= Component::kLateUpdateHook;
        }
        return hooks;
    }
};

}  // namespace engine
