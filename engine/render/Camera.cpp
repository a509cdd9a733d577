/*
 * Picks the main camera and turns a camera's pose and lens settings into matrices and screen
 * positions. WorldToScreenPoint chains ViewMatrix and ProjectionMatrix, using the current Screen's
 * aspect. No matrix is cached, so each call uses the transform and settings of that moment.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
Camera* Best(const std::vector<Camera*>& cameras, bool taggedOnly) {
    Camera* best = nullptr;
    for (Camera* c : cameras) {
        if (!c->IsActiveAndEnabled() ||
            (taggedOnly && !c->object().CompareTag(Camera::kMainCameraTag))) {
            continue;
        }
        // Strictly greater, so among equal depths the first in the list stays.
        if (!best || c->depth > best->depth) {
            best = c;
        }
    }
    return best;
}
}  // namespace

Camera* Camera::Main() {
    if (!Engine::Exists()) {
        return nullptr;
    }
    const std::vector<Camera*> cameras = Engine::Get().FindObjectsOfType<Camera>();
    if (Camera* tagged = Best(cameras, true)) {
        return tagged;
    }
    return Best(cameras, false);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::mat4 pose =
        glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Near stays above zero and far beyond near, or the projection would divide by zero: near 0.3
    // holds far to at least 0.3003.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const float fov = glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f));
    return glm::perspectiveLH_NO(fov, std::max(aspect, 1e-6f), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = ProjectionMatrix(w / h) * view;
    // clip.w equals view.z here, so zero means a point in the camera's own plane, which has no
    // projection; the screen centre is returned instead.
    if (clip.w == 0) {
        return {w * 0.5f, h * 0.5f, view.z};
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // An ndc.x of 0.5 on a screen 1280 wide gives 0.75 * 1280 = 960.
    return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, view.z};
}

}  // namespace engine
