#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// The road vehicle's chase view, on a camera object of its own: it trails the target behind and
// above, catching up with a little lag (the same at every frame rate), looks just over the car,
// and widens its field of view with speed. Shake jolts it for a moment (a collision).
class ChaseCamera : public engine::ComponentOf<ChaseCamera> {
public:
    // Left empty, the car the drive opened (a scene with a choice of cars).
    engine::Ref<engine::Object> target;
    glm::vec3 offset{0, 3.6f, -9};  // metres in the target's heading frame
    float lookHeight = 1.4f;        // metres above the target's origin that it looks at
    float positionLag = 0.15f;      // seconds to close most of the gap
    float baseFieldOfView = 60;     // degrees standing
    float extraFieldOfView = 14;    // degrees more at the vehicle's top speed
    float shakeDecay = 4;           // share of the shake lost per second
    float shake = 0;                // metres of jolt left

    void Shake(float metres);

    void OnStart() override;
    void OnLateUpdate() override;

private:
    engine::Object* Target() const;
    glm::vec3 Wanted(const engine::Object& car) const;

    glm::vec3 follow_{0, 0, 0};
    float seconds_ = 0;
};

}  // namespace game
