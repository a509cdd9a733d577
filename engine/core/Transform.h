#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

enum class Space { Self, World };

// Position, rotation and scale of an object, local to its parent. y is up, x right, z forward;
// Euler angles are degrees applied roll (z), then pitch (x), then yaw (y).
//
// The world pose and its matrices are worked out on first use and kept until the local pose of
// this transform or of one above it changes, or it moves under another parent; the kept values
// are the very ones the full computation gives.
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
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Invalidate();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Invalidate();
    }
    glm::vec3 localScale() const { return localScale_; }
    // Just past the local pose (and the kept flags before it), for asking for its lines ahead.
    const void* LocalPoseEnd() const { return &localScale_ + 1; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Invalidate();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World values: a read of a transform whose pose and parents' did not change since the last
    // read is a flag test.
    glm::vec3 position() const { return (kept_ & kPosition) ? position_ : WorkOutPosition(); }
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const { return (kept_ & kRotation) ? rotation_ : WorkOutRotation(); }
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const { return (kept_ & kScale) ? lossyScale_ : WorkOutScale(); }
    // As SetPosition then SetRotation; for a root (a physics body, say) just the two stores.
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::mat4 LocalToWorld() const { return KeptLocalToWorld(); }
    glm::mat4 WorldToLocal() const { return KeptWorldToLocal(); }

    // Moves along the object's own axes (Self) or the world's.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    // Turns by Euler degrees about the object's own axes (Self) or the world's.
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Turns about its own up axis.
    void TurnY(float degrees) { Rotate(glm::vec3(0, degrees, 0), Space::Self); }
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

private:
    // Which kept world values are current.
    enum Kept : unsigned {
        kLocalToWorld = 1u << 0,
        kWorldToLocal = 1u << 1,
        kRotation = 1u << 2,
        kInverseRotation = 1u << 3,
        kScale = 1u << 4,
        kPosition = 1u << 5,
    };
    // Forgets the kept values here and below. Anything kept below was worked out from what is
    // kept here, so a transform that keeps nothing has nothing kept below it either: a change to
    // one that keeps nothing (one moved again since anything read it) walks no subtree.
    void Invalidate() {
        if (kept_ != 0) {
            ForgetKept();
        }
    }
    void ForgetKept();
    glm::vec3 WorkOutPosition() const;
    glm::quat WorkOutRotation() const;
    glm::vec3 WorkOutScale() const;
    const glm::quat& InverseRotation() const;
    const glm::mat4& KeptLocalToWorld() const {
        return (kept_ & kLocalToWorld) ? localToWorld_ : WorkOutLocalToWorld();
    }
    const glm::mat4& WorkOutLocalToWorld() const;
    const glm::mat4& KeptWorldToLocal() const;

    // What a step reads and writes most (the local pose, the flags, the world position and
    // rotation) first, in the same two cache lines; the matrices after.
    Object* object_;
    mutable unsigned kept_ = 0;
    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    mutable glm::vec3 position_{0, 0, 0};
    mutable glm::quat rotation_{1, 0, 0, 0};
    mutable glm::vec3 lossyScale_{1, 1, 1};
    mutable glm::quat inverseRotation_{1, 0, 0, 0};
    mutable glm::mat4 localToWorld_{1};
    mutable glm::mat4 worldToLocal_{1};
};

}  // namespace engine
