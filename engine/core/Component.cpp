/*
 * Implements the part of a component that needs the engine: switching it on and off, and
 * forwarding named calls and sequences to the scheduler. The scheduler receives the component
 * itself along with the name, so names are used per component. Scheduling passes the current game
 * time and frame count as the starting point.
 */
#include "engine/core/Component.h"

#include <typeindex>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeNames.h"

namespace engine {

// Needs an owner: object_ is dereferenced unchecked, so test HasObject first when in doubt.
Transform& Component::transform() const {
    return object_->transform();
}

bool Component::IsActiveAndEnabled() const {
    return object_ && enabled_ && !destroyed_ && object_->activeInHierarchy();
}

std::string Component::TypeName() const {
    // typeid on a polymorphic reference yields the most derived type, not Component.
    return TypeNames::Of(std::type_index(typeid(*this)));
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // The flag above is kept even when no hook may run yet, so a component switched off before
    // creation stays off.
    if (!object_ || destroyed_ || !object_->activeInHierarchy() || !created_) {
        return;
    }
    Engine& engine = Engine::Get();
    // enabledState_ pairs the hooks, so OnDisable runs only after an OnEnable. It changes before
    // the hook is called, so a nested SetEnabled inside the hook sees the new state.
    if (enabled && !enabledState_) {
        enabledState_ = true;
        engine.Guard(*this, "OnEnable", [&] { OnEnable(); });
        engine.QueueStart(*this);
    } else if (!enabled && enabledState_) {
        enabledState_ = false;
        engine.Guard(*this, "OnDisable", [&] { OnDisable(); });
    }
}

void Component::Invoke(const std::string& name, double delaySeconds, std::function<void()> call) {
    Engine& engine = Engine::Get();
    engine.scheduler().Invoke(*this, name, delaySeconds, std::move(call), engine.time().time,
                              engine.time().frameCount);
}

void Component::CancelInvoke(const std::string& name) {
    Engine::Get().scheduler().CancelInvoke(*this, name);
}

void Component::CancelAllInvokes() {
    Engine::Get().scheduler().CancelAllInvokes(*this);
}

bool Component::IsInvoking(const std::string& name) const {
    return Engine::Get().scheduler().IsInvoking(*this, name);
}

void Component::StartSequence(const std::string& name, Sequence sequence) {
    Engine& engine = Engine::Get();
    engine.scheduler().Start(*this, name, std::move(sequence), engine.time().time,
                             engine.time().frameCount);
}

void Component::StopSequence(const std::string& name) {
    Engine::Get().scheduler().Stop(*this, name);
}

void Component::StopAllSequences() {
    Engine::Get().scheduler().StopAll(*this);
}

bool Component::IsSequenceRunning(const std::string& name) const {
    return Engine::Get().scheduler().IsRunning(*this, name);
}

}  // namespace engine
