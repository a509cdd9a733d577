#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/physics/RaycastHit.h"

class btActionInterface;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class Rigidbody;

// The running engine's physics world (Bullet). Made and added to the engine's systems when the
// first body or collider is enabled; it lives while anything is in it and goes with the last one.
//
// Each fixed step, after every component's OnPhysicsStep: kinematic bodies and static colliders
// take their objects' poses, Bullet advances one step of the engine's fixed length, dynamic bodies
// write their poses and velocities back, and then the trigger and contact events of the step are
// sent to the components of both objects (a collider's own object, and its body's object when
// that is another one). Events are collected during the step and sent after it; an event whose
// collider left the world meanwhile is dropped.
//
// Trigger events: enter in the first step two colliders overlap, stay in each later step, exit in
// the first step they no longer do. Pairs need a dynamic or kinematic body on one side; two
// triggers never pair. Contact events: enter in the first step two solid colliders touch, stay in
// each later one; at least one side is a dynamic body.
class PhysicsWorld : public EngineSystem {
    struct Impl;

public:
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, made on first use.
    static PhysicsWorld& Get();
    // The world if one exists for the running engine, else null.
    static PhysicsWorld* Find();

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);
    std::uint64_t stepCount() const;

    // Nearest solid collider along the ray within maxDistance metres; triggers and the body
    // `ignore` are passed through.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit, const Rigidbody* ignore = nullptr);

    void PhysicsStep(float seconds) override;

    // --- for the vehicle package's wheel code (its .cpp files use Bullet directly) -------------
    btDiscreteDynamicsWorld& native();
    struct NativeHit {
        glm::vec3 point{0, 0, 0};
        glm::vec3 normal{0, 0, 0};
        float fraction = 1;  // of the way from `from` to `to`
        const btCollisionObject* object = nullptr;
        int childIndex = -1;  // within a compound shape
    };
    // The nearest solid along the segment, passing through triggers and `ignore`. Boxes and balls
    // are tested exactly; Bullet's general convex test loses precision against large boxes.
    bool CastSolidRay(const glm::vec3& from, const glm::vec3& to, const btCollisionObject* ignore,
                      NativeHit& hit);
    // For several short rays in one place (a vehicle's wheels): one broadphase query gathers the
    // solids whose bounds overlap the box around all of them (passing by triggers and `ignore`),
    // then each ray is tested against just those. Both may be called from body actions on
    // several threads at once.
    void GatherSolids(const glm::vec3& boxMin, const glm::vec3& boxMax,
                      const btCollisionObject* ignore, std::vector<const btCollisionObject*>& out);
    bool CastSolidRayAmong(const std::vector<const btCollisionObject*>& solids,
                           const glm::vec3& from, const glm::vec3& to, NativeHit& hit);
    // A body action's GatherSolids done ahead for all bodies at once: in each step, right before
    // the body actions run, the world asks every registered RayGather for its box and gathers the
    // solids in each, as GatherSolids would and in the same order, from one ranked grid of the
    // broadphase's leaves (LeafGrid) instead of a tree query for each. The action takes them if
    // its box is still the same when it runs (Take), else gathers itself.
    class RayGather {
    public:
        virtual ~RayGather() = default;
        // The box around the rays the action will cast in this step, from its body's pose now;
        // false for none. Reads only the action's own body.
        virtual bool RayBox(glm::vec3& boxMin, glm::vec3& boxMax) const = 0;
        // Called a body or two before the action runs: may ask for the memory it will read
        // (prefetch), changes nothing.
        virtual void Ahead() const {}
        // The solids gathered for this box in this step, once: null if there are none for it.
        const std::vector<const btCollisionObject*>* Take(const glm::vec3& boxMin,
                                                          const glm::vec3& boxMax) {
            const bool fits = ready_ && boxMin == boxMin_ && boxMax == boxMax_;
            ready_ = false;
            return fits ? &solids_ : nullptr;
        }

    protected:
        const btCollisionObject* ignore_ = nullptr;  // passed by, as GatherSolids' `ignore`

    private:
        friend struct PhysicsWorld::Impl;
        bool ready_ = false;
        glm::vec3 boxMin_{0, 0, 0};
        glm::vec3 boxMax_{0, 0, 0};
        std::vector<const btCollisionObject*> solids_;
    };
    // Adds a Bullet action that works on body's Bullet body. It leaves the world with that body
    // (then `detached` runs) or by RemoveBodyAction.
    //
    // Body actions run in each step after the bodies moved, where Bullet runs its own actions;
    // a body's actions in the order they were added, on one thread, but the bodies spread over
    // the shared JobSystem's threads. So an action may write only its own body and its own
    // state, and read the rest of the world (poses, shapes, bounds) through GatherSolids and
    // CastSolidRayAmong, which nothing changes while actions run. Then its results do not
    // depend on the thread count or on which body ran first.
    // `rays`, if given, is gathered ahead for the action in each step (see RayGather); it lives
    // as long as the action.
    void AddBodyAction(Rigidbody& body, btActionInterface* action, std::function<void()> detached,
                       RayGather* rays = nullptr);
    void RemoveBodyAction(btActionInterface* action);

private:
    friend class Rigidbody;
    friend class Collider;
    friend class SteppedWorld;

    PhysicsWorld();
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // Drops the world once nothing is left in it, unless a step is running.
    static void ReleaseIfEmpty();
    static Rigidbody* OwnerOf(const Collider& collider);
    static btRigidBody* NativeOf(const Rigidbody& body);
    static bool IsSleeping(const Rigidbody& body);
    static void WakeUp(const Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
