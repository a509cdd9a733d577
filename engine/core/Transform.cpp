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

Transform& Transform::GetChild(int index) const {
    return object_->children().at(static_cast<std::size_t>(index))->transform();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    const glm::vec3 p = position();
    const glm::quat q = rotation();
    object_->SetParent(newParent ? &newParent->object() : nullptr);
    if (worldPositionStays) {
        SetPositionAndRotation(p, q);
    }
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = FromEuler(degrees);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1), localScale_);
    if (const Transform* p = parent()) {
        return p->LocalToWorld() * m;
    }
    return m;
}

glm::mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 Transform::position() const {
    if (const Transform* p = parent()) {
        return p->TransformPoint(localPosition_);
    }
    return localPosition_;
}

void Transform::SetPosition(const glm::vec3& pos) {
    if (const Transform* p = parent()) {
        localPosition_ = p->InverseTransformPoint(pos);
    } else {
        localPosition_ = pos;
    }
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) {
        return glm::normalize(p->rotation() * localRotation_);
    }
    return localRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
    if (const Transform* p = parent()) {
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
    } else {
        localRotation_ = glm::normalize(q);
    }
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) {
        return p->lossyScale() * localScale_;
    }
    return localScale_;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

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
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
    const glm::quat turn = FromEuler(degrees);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-12f) {
        return;
    }
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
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
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) {
            r = glm::vec3(1, 0, 0);
        }
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
