#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A perspective camera looking along its object's forward axis (+z), y up. The renderer draws
// the world through Camera::Main() and clears to its background colour first.
class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1};  // RGBA; alpha ignored
    // Priority when several cameras could be the main one: the highest depth wins.
    float depth = 0;

    // The active and enabled camera whose object is tagged "MainCamera", else any active and
    // enabled camera; among several, the highest depth, then the first in scene order. Null when
    // none. Valid for the current frame only.
    static Camera* Main();

    // World to camera space (x right, y up, z forward); scale of the object is ignored.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space for a viewport of width / height `aspect`.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // A world point in window pixels (origin bottom-left) of the current Screen size; z is the
    // distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

}  // namespace engine
