/*
 * Each late update eases follow_ toward a point placed from the car's flat heading, then sets the
 * camera there plus a fading jolt and aims it at the car. Shake only raises the stored jolt, which
 * later updates spend. With no active target the camera stays where it was.
 */
#include "game/world/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/drive/MakeGame.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

namespace {

// The heading of a transform as a flat unit vector: a car on its side still has one.
glm::vec3 Heading(const engine::Transform& t) {
    glm::vec3 f = t.forward();
    f.y = 0;
    const float length = glm::length(f);
    return length > 1e-4f ? f / length : glm::vec3(0, 0, 1);
}

}  // namespace

void ChaseCamera::Shake(float metres) {
    // The larger value wins, so several knocks in quick succession don't add up.
    shake = std::max(shake, metres);
}

engine::Object* ChaseCamera::Target() const {
    if (engine::Object* car = target.Get()) {
        return car;
    }
    const MakeGame* game = MakeGame::Instance.Get();
    return game ? game->player.Get() : nullptr;
}

glm::vec3 ChaseCamera::Wanted(const engine::Object& car) const {
    const engine::Transform& t = car.transform();
    const glm::vec3 ahead = Heading(t);
    // Ahead turned a quarter about the vertical: facing +Z gives +X.
    const glm::vec3 right(ahead.z, 0, -ahead.x);
    return t.position() + right * offset.x + glm::vec3(0, offset.y, 0) + ahead * offset.z;
}

void ChaseCamera::OnStart() {
    if (const engine::Object* car = Target()) {
        follow_ = Wanted(*car);
        transform().SetPosition(follow_);
    }
}

void ChaseCamera::OnLateUpdate() {
    engine::Object* car = Target();
    if (!car || !car->activeInHierarchy()) {
        return;
    }
    const float dt = engine::Engine::Get().time().deltaTime;
    seconds_ += dt;
    const glm::vec3 wanted = Wanted(*car);
    // Far off (a reset, a teleport): jump rather than fly across the city.
    if (glm::distance(follow_, wanted) > 30) {
        follow_ = wanted;
    }
    // Exponential easing makes the frame rate cancel out: at a lag of 0.15, one 0.15 s step closes
    // about 63% of the gap, as do two of 0.075 s. A lag of zero or less closes it at once.
    const float catchUp = positionLag > 0 ? 1 - std::exp(-dt / positionLag) : 1;
    follow_ += (wanted - follow_) * catchUp;
    // The floor at zero keeps a frame longer than 1 / shakeDecay from flipping the jolt's sign.
    shake *= std::max(0.0f, 1 - shakeDecay * dt);
    const glm::vec3 jolt =
        shake * glm::vec3(std::sin(seconds_ * 37), std::sin(seconds_ * 53 + 1), 0);
    // The jolt stays out of follow_, so it never feeds into the next frame's easing.
    transform().SetPosition(follow_ + jolt);
    transform().LookAt(car->transform().position() + glm::vec3(0, lookHeight, 0));

    if (auto* camera = object().GetComponent<engine::Camera>()) {
        float share = 0;
        if (const vehicles::VehicleControllerRef vehicle = vehicles::VehicleControllerRef::On(*car);
            vehicle && vehicle->MaxSpeed() > 0) {
            share = std::clamp(vehicle->CurrentSpeed() / vehicle->MaxSpeed(), 0.0f, 1.0f);
        }
        camera->fieldOfView = baseFieldOfView + extraFieldOfView * share;
    }
}

}  // namespace game
