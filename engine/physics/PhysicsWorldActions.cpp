// The vehicle package's hooks: Bullet actions that live and go with a body.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::AddBodyAction(Rigidbody& body, btActionInterface* action,
                                 std::function<void()> detached) {
    BodyEntry* b = body.entry_.value;
    if (!b || !action) {
        return;
    }
    impl_->world.addAction(action);
    b->actions.push_back({action, std::move(detached)});
}

void PhysicsWorld::RemoveBodyAction(btActionInterface* action) {
    for (auto& b : impl_->bodies) {
        auto it = std::find_if(b->actions.begin(), b->actions.end(),
                               [&](const BodyAction& a) { return a.action == action; });
        if (it != b->actions.end()) {
            impl_->world.removeAction(action);
            b->actions.erase(it);
            return;
        }
    }
}

}  // namespace engine
