#pragma once

// What the physics world keeps per body and collider, shared by its source files (bodies and
// colliders, the step and its events, ray queries and the wheel support).

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/IslandWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {

// Broadphase groups decide which kinds of collision object may pair at all: solids pair when
// one side is dynamic; a trigger pairs with any solid that has a body, and a trigger on a body
// also with static solids.
enum Group : int {
    kDynamic = 1 << 0,
    kKinematic = 1 << 1,
    kStatic = 1 << 2,
    kTriggerDynamic = 1 << 3,
    kTriggerKinematic = 1 << 4,
    kTriggerStatic = 1 << 5,
};
constexpr int kAnyTrigger = kTriggerDynamic | kTriggerKinematic | kTriggerStatic;

inline int MaskOf(int group) {
    switch (group) {
        case kDynamic:
            return kDynamic | kKinematic | kStatic | kAnyTrigger;
        case kKinematic:
            return kDynamic | kAnyTrigger;
        case kStatic:
            return kDynamic | kTriggerDynamic | kTriggerKinematic;
        case kTriggerDynamic:
        case kTriggerKinematic:
            return kDynamic | kKinematic | kStatic;
        default:
            return kDynamic | kKinematic;
    }
}

// Solids this close count as touching; Bullet keeps points up to a few centimetres apart.
constexpr btScalar kContactSlop = 0.01f;

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
        return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

}  // namespace physics_detail

// What the world keeps per body and per collider. Collider and Rigidbody components point at
// their entry while they are in the world; the entry's raw component pointer stays valid for the
// same span, because a component always leaves the world (OnDisable) before it goes.
struct PhysicsProxy {
    enum class Kind { Body, Collider };
    explicit PhysicsProxy(Kind k) : kind(k) {}
    Kind kind;
    std::uint64_t id = 0;
};

struct BodyEntry;
class LeafGrid;

struct ColliderEntry : PhysicsProxy {
    ColliderEntry() : PhysicsProxy(Kind::Collider) {}
    Collider* collider = nullptr;
    BodyEntry* body = nullptr;  // the body it moves with, once placed
    bool placed = false;
    // As built, to notice changes.
    ColliderShape builtShape;
    glm::vec3 center{0, 0, 0};
    bool trigger = false;
    glm::vec3 scale{1, 1, 1};
    std::unique_ptr<btCollisionShape> shape;
    // Its own collision object: a static solid (a Bullet body without mass, so wheels can
    // stand on it) or a trigger, which follows its object every step.
    std::unique_ptr<btCollisionObject> standalone;
    glm::vec3 objectPosition{0, 0, 0};
    glm::quat objectRotation{1, 0, 0, 0};
};

struct BodyAction {
    btActionInterface* action;
    std::function<void()> detached;
    PhysicsWorld::RayGather* rays = nullptr;
};

// What every step reads comes first, in the first two cache lines; the shape's parts after.
struct BodyEntry : PhysicsProxy {
    BodyEntry() : PhysicsProxy(Kind::Body) {}
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    bool shapeDirty = true;
    bool inWorld = false;
    bool wasActive = true;
    bool warnedMass = false;
    bool applied = false;  // settings reached Bullet at least once
    // Settings as applied to Bullet.
    bool kinematic = false;
    bool gravity = true;
    float mass = 0;
    float drag = 0;
    float angularDrag = 0;
    // Pose and velocities as last exchanged with the object, to notice changes made by hand.
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 velocity{0, 0, 0};
    glm::vec3 angularVelocity{0, 0, 0};
    glm::vec3 velocityBefore{0, 0, 0};
    int depth = 0;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderEntry*> solids;  // in the child order of the body's shape
    std::vector<ColliderEntry*> triggers;
    std::vector<BodyAction> actions;
};

namespace physics_detail {

struct TriggerPair {
    std::uint64_t trigger;
    std::uint64_t other;
};

struct ContactPair {
    std::uint64_t a;  // proxy ids, a < b
    std::uint64_t b;
};

struct PendingEvent {
    enum class Type { TriggerEnter, TriggerStay, TriggerExit, ContactEnter, ContactStay };
    Type type;
    std::uint64_t a;  // trigger: the trigger collider; contact: proxy a
    std::uint64_t b;  // trigger: the other collider; contact: proxy b
    std::uint64_t colliderA = 0;
    std::uint64_t colliderB = 0;
    glm::vec3 point{0, 0, 0};
    glm::vec3 normalOnB{0, 0, 0};  // from b towards a
};

btCollisionShape* MakeShape(const ColliderShape& primitive, const glm::vec3& scale);

inline void ObjectPose(const Object& o, glm::vec3& position, glm::quat& rotation) {
    position = o.transform().position();
    rotation = o.transform().rotation();
}

inline btTransform ColliderWorldPose(const Collider& c) {
    const Transform& t = c.object().transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

}  // namespace physics_detail

// Bullet's world, with the body actions (the wheels) run where Bullet runs its own actions:
// after the bodies moved, before their activation is updated. Each body's actions run on one
// thread, the bodies split over the job system's threads; so are the loops that move each body
// on its own.
class SteppedWorld : public IslandWorld {
public:
    SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                 btConstraintSolver* solver, btCollisionConfiguration* config,
                 PhysicsWorld::Impl& owner)
        : IslandWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    // Bullet's own loops over the moving bodies, each body on its own, split the same way.
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    // Bullet's predicts every moving body's motion once more to find the fast ones that sweep
    // ahead; without any body that may (continuous collision on and a motion threshold set),
    // all it leaves behind is each body's hit fraction reset, and only that is done.
    void createPredictiveContacts(btScalar timeStep) override;
    // On one thread, with no body sweeping ahead, the step's moves take fewer passes over the
    // bodies (each pass over thousands of them is mostly waiting for memory): the predictions
    // and hit fractions wait for the bounds' pass and are made in it, body by body, in the
    // collision objects' order the bounds take; and a body the solver moves alone is
    // integrated right after. Every body gets the same calls in the same order as before; only
    // which body comes first changes, and no body reads another in these.
    void applyGravity() override;
    void updateAabbs() override;
    // Bullet's looks at every collision object for the kinematic bodies, the static ground and
    // walls too; this world's bodies are the moving ones and keep that while in it. The gravity
    // pass that always follows it in a step is made in the same pass, body by body.
    void saveKinematicState(btScalar timeStep) override;

public:
    // An object coming or going (a body's shape is made anew or replaced only out of the
    // world): the local boxes kept for the bounds are looked at again.
    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        ++shapeGeneration_;
        IslandWorld::addCollisionObject(object, group, mask);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        ++shapeGeneration_;
        IslandWorld::removeCollisionObject(object);
    }
    void removeRigidBody(btRigidBody* body) override {
        ++shapeGeneration_;
        IslandWorld::removeRigidBody(body);
    }
    // Bullet's updateSingleAabb, with a compound shape's bounds made from its local box kept in
    // a list in the world's object order (btCompoundShape::getAabb's sums, to the bit), so the
    // step reads neither the shape nor makes its two virtual calls per body. Any other shape
    // takes Bullet's own path.
    void UpdateBounds(int index, btCollisionObject* object);

private:
    struct LocalBox {
        const btCollisionObject* object = nullptr;
        const btCollisionShape* shape = nullptr;
        std::uint32_t generation = 0;
        bool compound = false;
        btVector3 centre{0, 0, 0};
        btVector3 half{0, 0, 0};  // with the shape's margin
    };
    static void IntegrateNow(void* world, btRigidBody& body);

    std::vector<LocalBox> localBoxes_;
    std::uint32_t shapeGeneration_ = 1;

    PhysicsWorld::Impl& owner_;
    bool sweeps_ = false;       // some body may sweep ahead this step (continuous collision)
    bool fused_ = false;        // this step takes the fewer passes
    bool movesDue_ = false;     // the predictions and hit fractions wait for updateAabbs
    bool gravityDone_ = false;  // saveKinematicState applied the gravity
    bool sweepsSeen_ = false;   // and saw a body that may sweep ahead
    btScalar dueStep_ = 0;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    ContactSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &config, *this};

    Engine* engine = nullptr;
    std::uint64_t nextId = 1;
    std::uint64_t steps = 0;
    bool inStep = false;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<std::uint64_t, PhysicsProxy*> live;
    std::vector<ColliderEntry*> unplaced;
    bool orderDirty = true;
    bool shapesDirty = true;  // some body's shapeDirty is set
    // The colliders with a collision object of their own (static solids, triggers), in the
    // order of `colliders`; remade when one gains or loses it. The step moves only these.
    std::vector<ColliderEntry*> standalones;
    bool standalonesDirty = true;
    std::vector<BodyEntry*> byDepth;  // parents before children, for writing poses back
    std::vector<char> deferred;       // per root of byDepth, in a step's WriteBack
    std::vector<physics_detail::TriggerPair> triggerPairs;  // overlapping after the last step
    std::vector<physics_detail::ContactPair> contactPairs;  // touching after the last step
    std::vector<physics_detail::PendingEvent> events;
    // The actions of the bodies that have any, in body order: the i-th such body, acting[i],
    // has bodyActions[bodyActionStart[i] .. bodyActionStart[i + 1]). Kept between steps and
    // remade when an action or a body goes or comes, so a step reads no other body entry.
    std::vector<BodyEntry*> acting;
    std::vector<btActionInterface*> bodyActions;
    std::vector<std::size_t> bodyActionStart;
    bool actionsDirty = true;
    bool anyRayGather = false;  // some action gathers its ray solids ahead
    std::shared_ptr<LeafGrid> leafGrid;
    bool gatherReady = false;

    BodyEntry* Body(std::uint64_t id) const {
        auto it = live.find(id);
        return it != live.end() && it->second->kind == PhysicsProxy::Kind::Body
                   ? static_cast<BodyEntry*>(it->second)
                   : nullptr;
    }
    ColliderEntry* ColliderById(std::uint64_t id) const {
        auto it = live.find(id);
        return it != live.end() && it->second->kind == PhysicsProxy::Kind::Collider
                   ? static_cast<ColliderEntry*>(it->second)
                   : nullptr;
    }
    PhysicsProxy* Proxy(std::uint64_t id) const {
        auto it = live.find(id);
        return it != live.end() ? it->second : nullptr;
    }

    // The collider of a proxy that a contact point or ray hit names by child index.
    static ColliderEntry* ChildOf(PhysicsProxy* proxy, int index) {
        if (!proxy) {
            return nullptr;
        }
        if (proxy->kind == PhysicsProxy::Kind::Collider) {
            return static_cast<ColliderEntry*>(proxy);
        }
        auto* b = static_cast<BodyEntry*>(proxy);
        if (b->solids.size() == 1) {
            return b->solids[0];
        }
        if (index >= 0 && static_cast<std::size_t>(index) < b->solids.size()) {
            return b->solids[static_cast<std::size_t>(index)];
        }
        return nullptr;
    }

    static BodyEntry* OwnerEntry(const Collider& c) {
        for (const Object* o = &c.object(); o; o = o->parent()) {
            for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
                if (rb->entry_.value) {
                    return rb->entry_.value;
                }
            }
        }
        return nullptr;
    }

    int BodyGroup(const BodyEntry& b) const {
        return b.kinematic ? physics_detail::kKinematic : physics_detail::kDynamic;
    }
    int TriggerGroup(const ColliderEntry& c) const {
        if (!c.body) {
            return physics_detail::kTriggerStatic;
        }
        return c.body->kinematic ? physics_detail::kTriggerKinematic
                                 : physics_detail::kTriggerDynamic;
    }

    void DropPairs(std::uint64_t id);

    // Bodies resting on something that goes or moves must not sleep on through it.
    void WakeTouching(const btCollisionObject* object);

    // Takes a collider out of Bullet; it waits in `unplaced` if it is to be placed again.
    void Unplace(ColliderEntry& c);

    void Place(ColliderEntry& c);

    btTransform LocalPose(const BodyEntry& b, const ColliderEntry& c) const;

    void RebuildBody(BodyEntry& b);

    void ApplySettings(BodyEntry& b);

    // Places new colliders, rebuilds what changed, and adds new bodies.
    void Flush();

    // Kinematic bodies and standalone colliders take their objects' poses; changes made by hand
    // to dynamic bodies reach Bullet.
    void SyncBeforeStep(float seconds);
    void PrefetchBodyAhead(std::size_t i) const;

    void WriteBack();
    // byDepth[begin, end) in order; with `roots`, one whose object has a parent is marked in
    // `deferred` instead.
    void WriteBackRange(std::size_t begin, std::size_t end, bool roots);
    void WriteBackBody(BodyEntry& b);

    // Compares what overlaps and touches now with the last step and queues the events.
    void CollectEvents();

    void Dispatch();

    // Every body's actions, bodies in parallel; see AddBodyAction.
    void RunBodyActions(btScalar seconds);

    // The step's RayGathers: PrepareGatherAhead ranks and files the broadphase's leaves once,
    // before the actions run; then GatherAhead finds the solids of each of the bodies' boxes
    // for a body right before its actions run (on any thread, the bodies split as for the
    // actions).
    void PrepareGatherAhead();
    void GatherAhead(BodyEntry& body);
};

}  // namespace engine
