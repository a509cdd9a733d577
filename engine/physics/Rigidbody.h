#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/NotCopied.h"

class btRigidBody;

namespace engine {

struct BodyEntry;

// A body the physics world moves. Dynamic bodies are integrated and write their pose, velocity
// and angular velocity back to the object after every step; kinematic ones follow their object's
// transform and push dynamic bodies out of the way. Every field may change at run time, also
// isKinematic; changes reach the world at the next step. Moving a dynamic body's object by hand
// teleports the body. The body's centre of mass is its object's origin.
class Rigidbody : public ComponentOf<Rigidbody> {
public:
    float mass = 1;             // kg; above 0
    float drag = 0;             // fraction of linear velocity lost per second, 0..1
    float angularDrag = 0.05f;  // fraction of angular velocity lost per second, 0..1
    bool useGravity = true;
    bool isKinematic = false;
    // After each step: what the body moved with in it. Written by hand: what it moves with next.
    glm::vec3 velocity{0, 0, 0};         // m/s, world
    glm::vec3 angularVelocity{0, 0, 0};  // rad/s, world axis times speed

    // Applied during the next physics step only, in newtons and newton-metres.
    void AddForce(glm::vec3 force);
    void AddTorque(glm::vec3 torque);
    // A body at rest long enough sleeps until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();

    // The Bullet body while this component is in the world, else null. For the wheel code of the
    // vehicle package; game components never need it. Kept here, so asking for it each step
    // reads no more than this component.
    btRigidBody* NativeBody() const { return native_.value; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    NotCopied<BodyEntry*> entry_;
    NotCopied<btRigidBody*> native_;  // entry_'s body, while entry_ is set
    NotCopied<glm::vec3> pendingForce_;
    NotCopied<glm::vec3> pendingTorque_;
};

}  // namespace engine
