#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

enum class Space { Self, World };

// Position, rotation and scale of an object, local to its parent. y is up, x right, z forward;
// Euler angles are degrees applied roll (z), then pitch (x), then yaw (y).
class Transform {
public:
    explicit Transform(Object& owner) : object_(&owner) {}

    Object& object() const { return *object_; }
    Transform* parent() const;
    int childCount() const;
    Transform& GetChild(int index) const;
    // Keeps the world pose by default, as an editor does when you drag an object under another.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;

    // Moves along the object's own axes (Self) or the world's.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    // Turns by Euler degrees about the object's own axes (Self) or the world's.
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns about its own up axis.
    void TurnY(float degrees) { Rotate(glm::vec3(0, degrees, 0), Space::Self); }
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

private:
    Object* object_;
    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
};

}  // namespace engine
