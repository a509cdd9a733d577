/*
 * Watches the item for the frame it turns inactive and, if a door is found, moves the walker in a
 * straight line until it arrives or its time runs out. OnUpdate drives everything: it detects the
 * change, asks NearestDoor for a target, has FindLimbs note the limbs' resting rotations, then
 * poses them through SwingLimbs from the distance covered. The walk lives in walking_, walked_,
 * distance_ and target_, which are set at its start.
 */
#include "game/world/BoardingWalk.h"

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

void BoardingWalk::OnStart() {
    // An item that is inactive from the outset must not count as just taken.
    itemWasActive_ = item && item->activeInHierarchy();
    if (walker) {
        walker->SetActive(false);
    }
}

bool BoardingWalk::NearestDoor(const glm::vec3& from, glm::vec3* door) const {
    if (!train) {
        return false;
    }
    // The largest float stands for no door found; then the result is false and door is left
    // unwritten.
    float best = std::numeric_limits<float>::max();
    std::function<void(const engine::Object&)> visit = [&](const engine::Object& o) {
        for (const auto& child : o.children()) {
            if (!child->activeInHierarchy()) {
                continue;
            }
            if (child->name().rfind("Door", 0) == 0) {
                const glm::vec3 p = child->transform().position();
                // Height is ignored, so a door whose origin sits high up is not counted as
                // farther.
                const float d = glm::distance(glm::vec2(p.x, p.z), glm::vec2(from.x, from.z));
                if (d < best) {
                    best = d;
                    *door = p;
                }
            }
            visit(*child);
        }
    };
    visit(*train);
    return best < std::numeric_limits<float>::max();
}

void BoardingWalk::FindLimbs() {
    limbs_.clear();
    if (!walker) {
        return;
    }
    // A leg swings with the other side's arm, as people walk.
    const std::pair<const char*, float> names[] = {
        {"LegLeft", 1}, {"LegRight", -1}, {"ArmLeft", -1}, {"ArmRight", 1}};
    std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
        for (const auto& child : o.children()) {
            for (const auto& [name, side] : names) {
                if (child->name() == name) {
                    Limb limb;
                    limb.object = *child;
                    limb.rest = child->transform().localRotation();
                    limb.side = side;
                    limbs_.push_back(limb);
                }
            }
            visit(*child);
        }
    };
    visit(*walker);
}

void BoardingWalk::SwingLimbs(float phase) {
    const float angle = glm::radians(swingDegrees) * std::sin(phase);
    for (Limb& limb : limbs_) {
        if (limb.object) {
            limb.object->transform().SetLocalRotation(
                limb.rest * glm::angleAxis(angle * limb.side, glm::vec3(1, 0, 0)));
        }
    }
}

void BoardingWalk::OnUpdate() {
    const bool itemActive = item && item->activeInHierarchy();
    Train* c = cab ? cab.Get() : Train::Instance.Get();
    if (itemWasActive_ && !itemActive && walker && c && c->isDoorOpen) {
        const glm::vec3 start = item->transform().position();
        glm::vec3 door;
        if (NearestDoor(start, &door)) {
            target_ = {door.x, start.y, door.z};
            walker->transform().SetPosition(start);
            walker->SetActive(true);
            walking_ = true;
            walked_ = 0;
            distance_ = 0;
            FindLimbs();
        }
    }
    // Noted before the early return, so a change counts in one frame only: an item taken with the
    // doors shut starts no walk when they open later.
    itemWasActive_ = itemActive;
    if (!walking_ || !walker) {
        return;
    }
    const float dt = engine::Engine::Get().time().deltaTime;
    walked_ += dt;
    engine::Transform& t = walker->transform();
    glm::vec3 to = target_ - t.position();
    to.y = 0;
    const float left = glm::length(to);
    const float step = walkSpeed * dt;
    // Arrival also covers left being 0, which the division below could not take.
    if (left <= step || walked_ >= maxSeconds) {
        SwingLimbs(0);             // standing straight for the next walk
        walker->SetActive(false);  // inside
        walking_ = false;
        return;
    }
    t.SetPosition(t.position() + to / left * step);
    distance_ += step;
    if (strideMetres > 0) {
        // One sine cycle per stride: with 1.3 m, 0.325 m walked gives a quarter turn of phase and
        // the full 28 degrees.
        SwingLimbs(distance_ / strideMetres * 2 * glm::pi<float>());
    }
    t.SetEulerAngles({0, glm::degrees(std::atan2(to.x, to.z)), 0});
}

}  // namespace game
