#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace testing_support {

// A body of the given mass (0: fixed) and shape, at the given pose, added to the world and kept
// in bodies; its inertia is the shape's at that mass.
inline btRigidBody& AddBulletBody(btDiscreteDynamicsWorld& world,
                                  std::vector<std::unique_ptr<btRigidBody>>& bodies, float mass,
                                  const btTransform& pose, btCollisionShape* shape) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return *bodies.back();
}

}  // namespace testing_support
