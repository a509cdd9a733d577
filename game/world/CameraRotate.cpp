/*
 * Turns mouse input into wanted yaw, pitch and distance, and moves the camera part of the way
 * towards them each frame. Init seeds this state from the camera's placement, and runs on both
 * enable and start. OnLateUpdate then sets the rotation first and the distance next, since
 * OrbitPosition works the final position out of both.
 */
#include "game/world/CameraRotate.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/platform/Input.h"

namespace game {

namespace {

// The camera moves by this much per frame, not by the frame's length.
constexpr float kStep = 0.02f;

}  // namespace

void CameraRotate::OnEnable() {
    Init();
}

void CameraRotate::OnStart() {
    Init();
}

void CameraRotate::Init() {
    engine::Transform& camera = transform();
    if (!targetObject) {
        engine::Object& target = engine::Engine::Get().CreateObject("Cam Target");
        // A made target lies on the view axis at averageDistance, so with no offset the camera
        // starts where the orbit would put it.
        target.transform().SetPosition(camera.position() + camera.forward() * averageDistance);
        targetObject = target;
    }
    currentDistance = averageDistance;
    desiredDistance = averageDistance;
    position = camera.position();
    rotation = camera.rotation();
    currentRotation = camera.rotation();
    desiredRotation = camera.rotation();
    xDeg = engine::math::Angle(glm::vec3(1, 0, 0), camera.right());
    yDeg = engine::math::Angle(glm::vec3(0, 1, 0), camera.up());
    position = OrbitPosition();
}

void CameraRotate::OnLateUpdate() {
    using engine::Input;
    engine::Transform& camera = transform();
    if (Input::GetMouseButton(2) && Input::GetKey("left alt") && Input::GetKey("left ctrl")) {
        desiredDistance += std::fabs(desiredDistance) * (Input::GetAxis("Mouse Y") * -kStep *
                                                         static_cast<float>(zoomSpeed) * 0.125f);
    } else if (Input::GetMouseButton(0)) {
        xDeg += Input::GetAxis("Mouse X") * xSpeed * kStep;
        yDeg = ClampAngle(yDeg - Input::GetAxis("Mouse Y") * ySpeed * kStep,
                          static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = engine::math::EulerToQuat(glm::vec3(yDeg, xDeg, 0));
        currentRotation = camera.rotation();
        // With zoomDampening 5 this closes 0.02 * 5 = a tenth of the gap per frame, so the view
        // trails the drag.
        rotation = engine::math::Nlerp(currentRotation, desiredRotation, kStep * zoomDampening);
        camera.SetRotation(rotation);
        idleTimer = 0;
        idleSmooth = 0;
    } else {
        idleTimer += kStep;
        // Adding 0.02 a frame, a rotateOnOff of 1 is passed after about 50 frames.
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            idleSmooth = engine::math::Clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
            // At the full ramp and xSpeed 200 this is 200 * 0.001 = 0.2 degrees a frame.
            xDeg += xSpeed * 0.001f * idleSmooth;
        }
        yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = engine::math::EulerToQuat(glm::vec3(yDeg, xDeg, 0));
        currentRotation = camera.rotation();
        // Left alone the camera settles twice as fast.
        rotation = engine::math::Nlerp(currentRotation, desiredRotation, kStep * zoomDampening * 2);
        camera.SetRotation(rotation);
    }

    // Each notch zooms in proportion to the distance.
    desiredDistance -= Input::GetAxis("Mouse ScrollWheel") * kStep * static_cast<float>(zoomSpeed) *
                       std::fabs(desiredDistance);
    // Limited after both ways of zooming, so neither can push the wanted distance out of range.
    if (desiredDistance < minDistance) {
        desiredDistance = minDistance;
    } else if (desiredDistance > maxDistance) {
        desiredDistance = maxDistance;
    }
    currentDistance = engine::math::Lerp(currentDistance, desiredDistance, kStep * zoomDampening);
    position = OrbitPosition();
    camera.SetPosition(position);
}

float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360) {
        angle += 360;
    }
    if (angle > 360) {
        angle -= 360;
    }
    if (angle < min) {
        return min;
    }
    if (angle > max) {
        return max;
    }
    return angle;
}

// Steps back from the target along the view direction: unrotated, with distance 5, no offset and
// the target at the origin, the camera sits at (0, 0, -5). The offset is in world axes and does
// not turn with the camera.
glm::vec3 CameraRotate::OrbitPosition() const {
    return targetObject->transform().position() -
           (rotation * glm::vec3(0, 0, 1) * currentDistance + targetOffset);
}

}  // namespace game
