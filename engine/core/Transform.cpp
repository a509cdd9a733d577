/*
 * Converts between a transform's local values and the world, through the chain of parents. Local
 * position, rotation and scale are what is stored; world values are worked out when asked for and
 * kept, with a bit in kept_ for each one that is current. Setters given world values first turn
 * them into local ones, and a change to local values has to be followed by Invalidate, or stale
 * results would be read. Euler angles are in degrees and are converted to and from quaternions.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
glm::quat FromEuler(const glm::vec3& degrees) {
    return math::EulerToQuat(degrees);
}
glm::vec3 ToEuler(const glm::quat& q) {
    return math::QuatToEuler(q);
}
}  // namespace

Transform* Transform::parent() const {
    Object* p = object_->parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(object_->children().size());
}

// The index is checked by at(), which throws std::out_of_range; a negative index becomes a huge
// unsigned one and throws too.
Transform& Transform::GetChild(int index) const {
    return object_->children().at(static_cast<std::size_t>(index))->transform();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Read before the move, because afterwards they would be worked out through the new parent.
    // Scale is not restored, so the world size can change even when worldPositionStays is true.
    const glm::vec3 p = position();
    const glm::quat q = rotation();
    object_->SetParent(newParent ? &newParent->object() : nullptr);
    Invalidate();
    if (worldPositionStays) {
        SetPositionAndRotation(p, q);
    }
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = FromEuler(degrees);
    Invalidate();
}

// The children's world values are built on this one's, so they have to be dropped as well.
void Transform::ForgetKept() {
    kept_ = 0;
    for (const auto& child : object_->children()) {
        child->transform().Invalidate();
    }
}

const glm::mat4& Transform::WorkOutLocalToWorld() const {
    // translate * rotate * scale, written out: the two products with the translation and the
    // scale only add zeros, so these are the very values the full products give.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4& m = localToWorld_;
    m[0] = glm::vec4(r[0] * localScale_.x, 0);
    m[1] = glm::vec4(r[1] * localScale_.y, 0);
    m[2] = glm::vec4(r[2] * localScale_.z, 0);
    m[3] = glm::vec4(localPosition_, 1);
    if (const Transform* p = parent()) {
        // The parent's matrix stands on the left, so a point passes through the local transform
        // first.
        m = p->KeptLocalToWorld() * m;
    }
    kept_ |= kLocalToWorld;
    return localToWorld_;
}

const glm::mat4& Transform::KeptWorldToLocal() const {
    if (!(kept_ & kWorldToLocal)) {
        worldToLocal_ = glm::inverse(KeptLocalToWorld());
        kept_ |= kWorldToLocal;
    }
    return worldToLocal_;
}

glm::vec3 Transform::WorkOutPosition() const {
    const Transform* p = parent();
    // Goes through the parent's matrix, so this transform's own matrix need not be built just for
    // its position.
    position_ = p ? p->TransformPoint(localPosition_) : localPosition_;
    kept_ |= kPosition;
    return position_;
}

void Transform::SetPosition(const glm::vec3& pos) {
    if (const Transform* p = parent()) {
        // Under an unrotated parent at (10,0,0) with scale 2, the world position (14,0,0) is
        // stored as (2,0,0).
        localPosition_ = p->InverseTransformPoint(pos);
    } else {
        localPosition_ = pos;
    }
    Invalidate();
}

glm::quat Transform::WorkOutRotation() const {
    const Transform* p = parent();
    // Normalizing at each level keeps rounding errors from growing down a long chain.
    rotation_ = p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
    kept_ |= kRotation;
    return rotation_;
}

const glm::quat& Transform::InverseRotation() const {
    if (!(kept_ & kInverseRotation)) {
        inverseRotation_ = glm::inverse(rotation());
        kept_ |= kInverseRotation;
    }
    return inverseRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    if (const Transform* p = parent()) {
        // Solves parent * local = q for the local rotation.
        localRotation_ = glm::normalize(p->InverseRotation() * q);
    } else {
        localRotation_ = glm::normalize(q);
    }
    Invalidate();
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::WorkOutScale() const {
    const Transform* p = parent();
    // A product per component that ignores rotation: under a parent scaled (2,1,1), an unscaled
    // child turned 90 degrees about y still reads (2,1,1), although the stretch falls along its z
    // axis.
    lossyScale_ = p ? p->lossyScale() * localScale_ : localScale_;
    kept_ |= kScale;
    return lossyScale_;
}

// A root can store both values and invalidate once. Under a parent the two setters may run in
// either order, as each depends on the parent alone.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (!object_->parent()) {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
        Invalidate();
        return;
    }
    SetPosition(p);
    SetRotation(q);
}

// The axes come from the rotation alone, so scale does not change their length.
glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    // The matrix times (local, 1) in the order glm's product adds, ((c0 x + c1 y) + (c2 z + c3)),
    // on the three rows that are kept (c3 times 1 is c3 itself): the very values, without the
    // fourth row.
    const glm::mat4& m = KeptLocalToWorld();
    return (glm::vec3(m[0]) * local.x + glm::vec3(m[1]) * local.y) +
           (glm::vec3(m[2]) * local.z + glm::vec3(m[3]));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    // Undone one level at a time, each by its rotation's conjugate (local rotations are unit
    // quaternions): no matrix inverse, and exact for any chain of scales and rotations.
    const Transform* p = parent();
    const glm::vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    // Position, rotation and scale are undone in the reverse of the order they were applied. No
    // component of localScale_ may be zero, as it is divided by.
    return (glm::conjugate(localRotation_) * (inParent - localPosition_)) / localScale_;
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return InverseRotation() * world;
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // TransformDirection leaves out scale, so in Self space a delta of (0,0,1) moves one world
    // unit along forward, however large the object is.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
    const glm::quat turn = FromEuler(degrees);
    if (space == Space::Self) {
        // On the right, the turn is about the object's own axes; on the left, as below, about the
        // world's.
        localRotation_ = glm::normalize(localRotation_ * turn);
        Invalidate();
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    // An axis of almost no length gives no direction to normalize, so nothing is turned.
    if (glm::length(axis) < 1e-12f) {
        return;
    }
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point: at (1,0,0), 90 degrees about y through the origin leads to
    // (0,0,-1). The same turn is then added to the rotation, so the object keeps the same side
    // towards the point.
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    // The cross product vanishes when worldUp is parallel to the view. Looking straight up with
    // worldUp (0,1,0), the z axis takes over, giving r = (-1,0,0) and u = (0,0,1). If the view
    // lies along z as well, x serves as right.
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) {
            r = glm::vec3(1, 0, 0);
        }
    }
    r = glm::normalize(r);
    // Already of unit length, since f and r are perpendicular unit vectors; the three then form
    // the columns of a pure rotation.
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
