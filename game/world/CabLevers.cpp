/*
 * Eases two amounts, power and brake, towards the cab's isAccel and isBreak and turns them into
 * lever rotations. OnStart gathers the handles with their resting rotations, and OnUpdate poses
 * them from those each frame, so turns never add up.
 */
#include "game/world/CabLevers.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

namespace {

// A negative from means no value yet and jumps straight to the goal; otherwise min and max stop
// the step from overshooting.
float Toward(float from, float to, float step) {
    if (from < 0) {
        return to;
    }
    return to > from ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

void CabLevers::Collect(engine::Object& o) {
    for (const auto& child : o.children()) {
        const std::string& name = child->name();
        if (name == "PowerLever" || name == "BrakeLever") {
            handles_.push_back({engine::Ref<engine::Object>(child.get()),
                                child->transform().localRotation(), name == "PowerLever"});
        }
        Collect(*child);
    }
}

void CabLevers::OnStart() {
    handles_.clear();
    power_ = brake_ = -1;
    Collect(object());
}

void CabLevers::OnUpdate() {
    Train* cab = train.Get() ? train.Get() : Train::Instance.Get();
    if (!cab) {
        return;
    }
    // The floor keeps a zero throwSeconds from dividing by zero; at 0.18 s, a 0.018 s frame moves
    // a lever a tenth of its throw.
    const float step = engine::Engine::Get().time().deltaTime / std::max(throwSeconds, 0.01f);
    power_ = Toward(power_, cab->isAccel ? 1.0f : 0.0f, step);
    brake_ = Toward(brake_, cab->isBreak ? 1.0f : 0.0f, step);
    for (const Handle& handle : handles_) {
        if (engine::Object* o = handle.object.Get()) {
            const float amount = handle.power ? power_ : brake_;
            // About the lever's own x axis, through its foot: the top leans forward when on.
            const float degrees = (amount - 0.5f) * throwDegrees;
            o->transform().SetLocalRotation(
                handle.upright * glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
        }
    }
}

}  // namespace game
