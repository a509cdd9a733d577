#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

// An orbit camera around targetObject: a primary-button drag turns it, the wheel (or a middle
// drag with Left Alt and Left Ctrl held) zooms, and left alone it starts circling by itself.
// Every rate is per frame, a fixed step of 0.02 whatever the frame lasted, and it runs late in
// the frame so a moving target has moved already.
class CameraRotate : public engine::ComponentOf<CameraRotate> {
public:
    engine::Ref<engine::Object> targetObject;  // unset: "Cam Target" is made in front of the camera
    glm::vec3 targetOffset{0, 0, 0};           // the camera circles target position minus this
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;  // also scales the idle circling
    float ySpeed = 200;
    int yMinLimit = -80;  // degrees
    int yMaxLimit = 80;   // degrees
    int zoomSpeed = 40;
    float panSpeed = 0.3f;  // kept for the scenes; there is no pan mode
    float zoomDampening = 5;
    float rotateOnOff = 1;  // idle time before circling, in 0.02 steps; 0 or less: never
    float xDeg = 0;         // wanted yaw, degrees
    float yDeg = 0;         // wanted pitch, degrees
    float currentDistance = 0;
    float desiredDistance = 0;
    glm::quat currentRotation{0, 0, 0, 0};
    glm::quat desiredRotation{0, 0, 0, 0};
    glm::quat rotation{0, 0, 0, 0};
    glm::vec3 position{0, 0, 0};
    float idleTimer = 0;
    float idleSmooth = 0;  // 0..1, ramp of the circling speed

    // Reads the camera's placement again and resets the distances to averageDistance.
    void Init();

    void OnEnable() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    // Wraps once by 360 either way, then clamps.
    static float ClampAngle(float angle, float min, float max);
    glm::vec3 OrbitPosition() const;
};

}  // namespace game
