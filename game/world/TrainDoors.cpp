/*
 * Records each leaf's closed position at start, then every frame rebuilds its position from that
 * record, so no drift builds up; one 0-to-1 amount, moved toward the cab's door state, drives all
 * the leaves together.
 */
#include "game/world/TrainDoors.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

void TrainDoors::Collect(engine::Object& o) {
    for (const auto& child : o.children()) {
        if (child->name().rfind("Door", 0) == 0) {
            leaves_.push_back(
                {engine::Ref<engine::Object>(child.get()), child->transform().localPosition()});
        }
        Collect(*child);
    }
}

void TrainDoors::OnStart() {
    leaves_.clear();
    Collect(object());
}

void TrainDoors::OnUpdate() {
    Train* cab = train.Get() ? train.Get() : Train::Instance.Get();
    const float target = cab && cab->isDoorOpen ? 1.0f : 0.0f;
    const float step = engine::Engine::Get().time().deltaTime / std::max(slideSeconds, 0.01f);
    // The min and max stop the amount at the target: with 0.7 s for the slide, a 0.07 s frame
    // moves it by 0.1. A reversal midway carries on from the current amount.
    open_ = target > open_ ? std::min(target, open_ + step) : std::max(target, open_ - step);
    // Eased, so the leaves start and stop gently.
    const float eased = open_ * open_ * (3 - 2 * open_);
    for (const Leaf& leaf : leaves_) {
        if (engine::Object* o = leaf.object.Get()) {
            o->transform().SetLocalPosition(leaf.closed + glm::vec3(0, 0, slideDistance * eased));
        }
    }
}

}  // namespace game
