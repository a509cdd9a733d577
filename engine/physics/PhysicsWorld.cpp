#include "engine/physics/PhysicsWorld.h"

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
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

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

int MaskOf(int group) {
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

btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
        return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

std::unique_ptr<PhysicsWorld>& CurrentWorld() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}

}  // namespace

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
};

struct BodyEntry : PhysicsProxy {
    BodyEntry() : PhysicsProxy(Kind::Body) {}
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderEntry*> solids;  // in the child order of the body's shape
    std::vector<ColliderEntry*> triggers;
    bool shapeDirty = true;
    bool inWorld = false;
    bool wasActive = true;
    bool warnedMass = false;
    bool applied = false;  // settings reached Bullet at least once
    int depth = 0;
    // Settings as applied to Bullet.
    float mass = 0;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0;
    float angularDrag = 0;
    // Pose and velocities as last exchanged with the object, to notice changes made by hand.
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 velocity{0, 0, 0};
    glm::vec3 angularVelocity{0, 0, 0};
    glm::vec3 velocityBefore{0, 0, 0};
    std::vector<BodyAction> actions;
};

namespace {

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

btCollisionShape* MakeShape(const ColliderShape& primitive, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    switch (primitive.kind) {
        case ColliderShape::Kind::Sphere: {
            const float r = std::abs(primitive.radius) * std::max(s.x, std::max(s.y, s.z));
            return new btSphereShape(std::max(r, 1e-4f));
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(primitive.direction, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(primitive.radius) * across, 1e-4f);
            const float cylinder = std::max(std::abs(primitive.height) * along - 2 * r, 0.0f);
            if (axis == 0) {
                return new btCapsuleShapeX(r, cylinder);
            }
            if (axis == 2) {
                return new btCapsuleShapeZ(r, cylinder);
            }
            return new btCapsuleShape(r, cylinder);
        }
        case ColliderShape::Kind::Box:
        default: {
            const glm::vec3 half = glm::max(glm::abs(primitive.size) * s * 0.5f, glm::vec3(1e-4f));
            auto* box = new btBoxShape(ToBt(half));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            const float thinnest = std::min(half.x, std::min(half.y, half.z));
            box->setMargin(std::min(0.04f, thinnest * 0.5f));
            return box;
        }
    }
}

void ObjectPose(const Object& o, glm::vec3& position, glm::quat& rotation) {
    position = o.transform().position();
    rotation = o.transform().rotation();
}

btTransform ColliderWorldPose(const Collider& c) {
    const Transform& t = c.object().transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().w()) > 1 - 1e-7f;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    Engine* engine = nullptr;
    std::uint64_t nextId = 1;
    std::uint64_t steps = 0;
    bool inStep = false;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<std::uint64_t, PhysicsProxy*> live;
    std::vector<ColliderEntry*> unplaced;
    bool orderDirty = true;
    std::vector<BodyEntry*> byDepth;        // parents before children, for writing poses back
    std::vector<TriggerPair> triggerPairs;  // overlapping after the last step
    std::vector<ContactPair> contactPairs;  // touching after the last step
    std::vector<PendingEvent> events;
    btNodeStack gatherStack;  // reused by GatherSolids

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

    int BodyGroup(const BodyEntry& b) const { return b.kinematic ? kKinematic : kDynamic; }
    int TriggerGroup(const ColliderEntry& c) const {
        if (!c.body) {
            return kTriggerStatic;
        }
        return c.body->kinematic ? kTriggerKinematic : kTriggerDynamic;
    }

    void DropPairs(std::uint64_t id) {
        triggerPairs.erase(
            std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                           [&](const TriggerPair& p) { return p.trigger == id || p.other == id; }),
            triggerPairs.end());
        contactPairs.erase(
            std::remove_if(contactPairs.begin(), contactPairs.end(),
                           [&](const ContactPair& p) { return p.a == id || p.b == id; }),
            contactPairs.end());
    }

    // Bodies resting on something that goes or moves must not sleep on through it.
    void WakeTouching(const btCollisionObject* object) {
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0() == object || m->getBody1() == object) {
                const btCollisionObject* other =
                    m->getBody0() == object ? m->getBody1() : m->getBody0();
                const_cast<btCollisionObject*>(other)->activate(true);
            }
        }
    }

    // Takes a collider out of Bullet; it waits in `unplaced` if it is to be placed again.
    void Unplace(ColliderEntry& c) {
        if (!c.placed) {
            return;
        }
        if (c.standalone) {
            WakeTouching(c.standalone.get());
            world.removeCollisionObject(c.standalone.get());
            c.standalone.reset();
        }
        if (BodyEntry* b = c.body) {
            auto& list = c.trigger ? b->triggers : b->solids;
            list.erase(std::remove(list.begin(), list.end(), &c), list.end());
            if (!c.trigger) {
                RebuildBody(*b);  // now: the body's shape must let go of this one's
            }
        }
        c.body = nullptr;
        c.placed = false;
    }

    void Place(ColliderEntry& c) {
        Collider& collider = *c.collider;
        c.builtShape = collider.Shape();
        c.center = collider.center;
        c.trigger = collider.isTrigger;
        c.scale = collider.object().transform().lossyScale();
        c.shape.reset(MakeShape(c.builtShape, c.scale));
        c.body = OwnerEntry(collider);
        c.placed = true;
        ObjectPose(collider.object(), c.objectPosition, c.objectRotation);
        if (c.trigger) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(c.shape.get());
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
            object->forceActivationState(DISABLE_DEACTIVATION);
            object->setWorldTransform(ColliderWorldPose(collider));
            object->setUserPointer(static_cast<PhysicsProxy*>(&c));
            if (c.body) {
                // A trigger never reports its own body.
                object->setIgnoreCollisionCheck(c.body->body.get(), true);
                c.body->triggers.push_back(&c);
            }
            const int group = TriggerGroup(c);
            world.addCollisionObject(object.get(), group, MaskOf(group));
            c.standalone = std::move(object);
        } else if (c.body) {
            c.body->solids.push_back(&c);
            c.body->shapeDirty = true;
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(ColliderWorldPose(collider));
            body->setUserPointer(static_cast<PhysicsProxy*>(&c));
            world.addRigidBody(body.get(), kStatic, MaskOf(kStatic));
            c.standalone = std::move(body);
        }
    }

    btTransform LocalPose(const BodyEntry& b, const ColliderEntry& c) const {
        const Transform& bt = b.rb->transform();
        const btTransform bodyPose(ToBt(bt.rotation()), ToBt(bt.position()));
        return bodyPose.inverse() * ColliderWorldPose(*c.collider);
    }

    void RebuildBody(BodyEntry& b) {
        btRigidBody* body = b.body.get();
        if (b.inWorld) {
            WakeTouching(body);
            world.removeRigidBody(body);
            b.inWorld = false;
        }
        btCollisionShape* shape = &b.empty;
        std::unique_ptr<btCompoundShape> compound;
        if (b.solids.size() == 1 && IsIdentity(LocalPose(b, *b.solids[0]))) {
            shape = b.solids[0]->shape.get();
        } else if (!b.solids.empty()) {
            compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
            for (ColliderEntry* s : b.solids) {
                compound->addChildShape(LocalPose(b, *s), s->shape.get());
            }
            shape = compound.get();
        }
        body->setCollisionShape(shape);
        b.compound = std::move(compound);  // the old one goes only after the body let go of it
        b.shapeDirty = false;
        ApplySettings(b);
        ObjectPose(b.rb->object(), b.position, b.rotation);
        const btTransform pose(ToBt(b.rotation), ToBt(b.position));
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        const int group = BodyGroup(b);
        world.addRigidBody(body, group, MaskOf(group));
        b.inWorld = true;
        for (ColliderEntry* t : b.triggers) {
            world.removeCollisionObject(t->standalone.get());
            const int tg = TriggerGroup(*t);
            world.addCollisionObject(t->standalone.get(), tg, MaskOf(tg));
        }
    }

    void ApplySettings(BodyEntry& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody* body = b.body.get();
        const bool wasKinematic = b.kinematic;
        float mass = rb.mass;
        if (!(mass > 0)) {
            if (!b.warnedMass) {
                Log::Warning(fmt::format("Rigidbody on {}: mass {} is not above 0; using 1 kg",
                                         rb.object().Path(), mass));
                b.warnedMass = true;
            }
            mass = 1;
        }
        if (rb.isKinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            // Not static: Bullet then derives its velocity from how its object moves.
            body->setCollisionFlags(
                (body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.solids.empty()) {
                inertia.setValue(0.4f * mass, 0.4f * mass, 0.4f * mass);  // a unit ball
            } else {
                body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            }
            body->setCollisionFlags(
                body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
            body->setMassProps(mass, inertia);
            body->updateInertiaTensor();
            if (!b.applied || wasKinematic) {
                body->forceActivationState(ACTIVE_TAG);
                body->setLinearVelocity(ToBt(rb.velocity));
                body->setAngularVelocity(ToBt(rb.angularVelocity));
                b.velocity = rb.velocity;
                b.angularVelocity = rb.angularVelocity;
            }
            body->activate(true);
        }
        if (rb.useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(world.getGravity());
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
        b.mass = rb.mass;
        b.kinematic = rb.isKinematic;
        b.gravity = rb.useGravity;
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.applied = true;
    }

    // Places new colliders, rebuilds what changed, and adds new bodies.
    void Flush() {
        for (auto& c : colliders) {
            if (!c->placed) {
                continue;
            }
            const Collider& collider = *c->collider;
            if (!(collider.Shape() == c->builtShape) || collider.center != c->center ||
                collider.isTrigger != c->trigger ||
                collider.object().transform().lossyScale() != c->scale) {
                Unplace(*c);
                unplaced.push_back(c.get());
            }
        }
        if (!unplaced.empty()) {
            std::vector<ColliderEntry*> list = std::move(unplaced);
            unplaced.clear();
            for (ColliderEntry* c : list) {
                if (!c->placed) {
                    Place(*c);
                }
            }
        }
        for (auto& b : bodies) {
            if (b->shapeDirty) {
                RebuildBody(*b);
            }
        }
        if (orderDirty) {
            byDepth.clear();
            for (auto& b : bodies) {
                byDepth.push_back(b.get());
            }
            std::stable_sort(
                byDepth.begin(), byDepth.end(),
                [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
            orderDirty = false;
        }
    }

    // Kinematic bodies and standalone colliders take their objects' poses; changes made by hand
    // to dynamic bodies reach Bullet.
    void SyncBeforeStep(float seconds) {
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            Rigidbody& rb = *b.rb;
            if (rb.isKinematic != b.kinematic) {
                RebuildBody(b);
            } else if (rb.mass != b.mass || rb.useGravity != b.gravity || rb.drag != b.drag ||
                       rb.angularDrag != b.angularDrag) {
                ApplySettings(b);
            }
            btRigidBody* body = b.body.get();
            glm::vec3 p;
            glm::quat q;
            ObjectPose(rb.object(), p, q);
            const bool moved = p != b.position || q != b.rotation;
            if (b.kinematic) {
                b.velocityBefore = moved ? (p - b.position) / seconds : glm::vec3(0);
                if (moved) {
                    body->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
                }
            } else {
                if (moved) {
                    const btTransform pose(ToBt(q), ToBt(p));
                    body->setWorldTransform(pose);
                    body->setInterpolationWorldTransform(pose);
                    body->activate(true);
                }
                if (rb.velocity != b.velocity) {
                    body->setLinearVelocity(ToBt(rb.velocity));
                    body->activate(true);
                }
                if (rb.angularVelocity != b.angularVelocity) {
                    body->setAngularVelocity(ToBt(rb.angularVelocity));
                    body->activate(true);
                }
                glm::vec3& force = rb.pendingForce_.value;
                glm::vec3& torque = rb.pendingTorque_.value;
                if (force != glm::vec3(0)) {
                    body->applyCentralForce(ToBt(force));
                    body->activate(true);
                }
                if (torque != glm::vec3(0)) {
                    body->applyTorque(ToBt(torque));
                    body->activate(true);
                }
                b.velocityBefore = rb.velocity;
            }
            rb.pendingForce_.value = glm::vec3(0);
            rb.pendingTorque_.value = glm::vec3(0);
            b.position = p;
            b.rotation = q;
        }
        for (auto& cp : colliders) {
            ColliderEntry& c = *cp;
            if (!c.standalone) {
                continue;
            }
            glm::vec3 p;
            glm::quat q;
            ObjectPose(c.collider->object(), p, q);
            if (p == c.objectPosition && q == c.objectRotation) {
                continue;
            }
            c.objectPosition = p;
            c.objectRotation = q;
            c.standalone->setWorldTransform(ColliderWorldPose(*c.collider));
            if (!c.standalone->isActive()) {
                world.updateSingleAabb(c.standalone.get());
                WakeTouching(c.standalone.get());
            }
        }
    }

    void WriteBack() {
        for (BodyEntry* b : byDepth) {
            if (b->kinematic || !b->inWorld) {
                continue;
            }
            btRigidBody* body = b->body.get();
            const bool active = body->isActive();
            if (!active && !b->wasActive) {
                continue;
            }
            b->wasActive = active;
            Rigidbody& rb = *b->rb;
            const btTransform& pose = body->getWorldTransform();
            Transform& t = rb.transform();
            t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
            ObjectPose(rb.object(), b->position, b->rotation);
            // The velocities it moved with in this step. Actions (the wheels) leave impulses on
            // the body after moving it, meant for the next step: a car standing on its springs
            // carries the one that cancels the next step's gravity.
            rb.velocity =
                ToGlm(active ? body->getInterpolationLinearVelocity() : btVector3(0, 0, 0));
            rb.angularVelocity =
                ToGlm(active ? body->getInterpolationAngularVelocity() : btVector3(0, 0, 0));
            b->velocity = rb.velocity;
            b->angularVelocity = rb.angularVelocity;
        }
    }

    static bool IsTrigger(const PhysicsProxy* p) {
        return p->kind == PhysicsProxy::Kind::Collider &&
               static_cast<const ColliderEntry*>(p)->trigger;
    }

    // Compares what overlaps and touches now with the last step and queues the events.
    void CollectEvents() {
        events.clear();
        std::vector<TriggerPair> triggersNow;
        std::vector<ContactPair> contactsNow;
        std::unordered_set<PairKey, PairHash> seenTriggers;
        std::unordered_set<PairKey, PairHash> seenContacts;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) {
                continue;
            }
            auto* pa = static_cast<PhysicsProxy*>(m->getBody0()->getUserPointer());
            auto* pb = static_cast<PhysicsProxy*>(m->getBody1()->getUserPointer());
            if (!pa || !pb) {
                continue;
            }
            const bool ta = IsTrigger(pa);
            const bool tb = IsTrigger(pb);
            if (ta && tb) {
                continue;
            }
            if (ta || tb) {
                auto* trigger = static_cast<ColliderEntry*>(ta ? pa : pb);
                for (int j = 0; j < points; ++j) {
                    const btManifoldPoint& pt = m->getContactPoint(j);
                    if (pt.getDistance() >= 0) {
                        continue;
                    }
                    ColliderEntry* other = ta ? ChildOf(pb, pt.m_index1) : ChildOf(pa, pt.m_index0);
                    if (!other || (trigger->body && other->body == trigger->body)) {
                        continue;
                    }
                    if (seenTriggers.insert({trigger->id, other->id}).second) {
                        triggersNow.push_back({trigger->id, other->id});
                    }
                }
                continue;
            }
            int deepest = -1;
            for (int j = 0; j < points; ++j) {
                const btScalar d = m->getContactPoint(j).getDistance();
                if (d < kContactSlop &&
                    (deepest < 0 || d < m->getContactPoint(deepest).getDistance())) {
                    deepest = j;
                }
            }
            if (deepest < 0) {
                continue;
            }
            const btManifoldPoint& pt = m->getContactPoint(deepest);
            PhysicsProxy* first = pa;
            PhysicsProxy* second = pb;
            int indexFirst = pt.m_index0;
            int indexSecond = pt.m_index1;
            glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);  // from b towards a
            if (pb->id < pa->id) {
                std::swap(first, second);
                std::swap(indexFirst, indexSecond);
                normal = -normal;
            }
            if (!seenContacts.insert({first->id, second->id}).second) {
                continue;  // a compound pair has a manifold per child
            }
            ColliderEntry* ca = ChildOf(first, indexFirst);
            ColliderEntry* cb = ChildOf(second, indexSecond);
            if (!ca || !cb) {
                continue;
            }
            contactsNow.push_back({first->id, second->id});
            PendingEvent e{PendingEvent::Type::ContactStay, first->id, second->id};
            e.colliderA = ca->id;
            e.colliderB = cb->id;
            e.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
            e.normalOnB = normal;
            events.push_back(e);
        }

        std::unordered_set<PairKey, PairHash> before;
        for (const ContactPair& p : contactPairs) {
            before.insert({p.a, p.b});
        }
        // A touch begins only once both sides have started; until then it is not a pair yet.
        std::unordered_set<PairKey, PairHash> waiting;
        for (PendingEvent& e : events) {
            if (!before.count({e.a, e.b})) {
                e.type = PendingEvent::Type::ContactEnter;
                if (!Started(ColliderById(e.colliderA)) || !Started(ColliderById(e.colliderB))) {
                    waiting.insert({e.a, e.b});
                }
            }
        }
        if (!waiting.empty()) {
            std::erase_if(events, [&](const PendingEvent& e) { return waiting.count({e.a, e.b}); });
            std::erase_if(contactsNow, [&](const ContactPair& p) {
                return waiting.count({p.a, p.b});
            });
        }
        before.clear();
        for (const TriggerPair& p : triggerPairs) {
            before.insert({p.trigger, p.other});
        }
        std::erase_if(triggersNow, [&](const TriggerPair& p) {
            return !before.count({p.trigger, p.other}) &&
                   (!Started(ColliderById(p.trigger)) || !Started(ColliderById(p.other)));
        });
        for (const TriggerPair& p : triggersNow) {
            events.push_back({before.count({p.trigger, p.other}) ? PendingEvent::Type::TriggerStay
                                                                 : PendingEvent::Type::TriggerEnter,
                              p.trigger, p.other});
        }
        for (const TriggerPair& p : triggerPairs) {
            if (!seenTriggers.count({p.trigger, p.other})) {
                events.push_back({PendingEvent::Type::TriggerExit, p.trigger, p.other});
            }
        }
        triggerPairs = std::move(triggersNow);
        contactPairs = std::move(contactsNow);
    }

    // Every running component of the objects that would hear of the collider's events has run
    // OnStart, so none of them gets an event before the references it takes there.
    static bool Started(const ColliderEntry* c) {
        if (!c) {
            return false;
        }
        for (const Object* o :
             {&c->collider->object(), c->body ? &c->body->rb->object() : nullptr}) {
            if (!o) {
                continue;
            }
            for (const auto& component : o->components()) {
                if (component->IsActiveAndEnabled() && !component->HasStarted()) {
                    return false;
                }
            }
        }
        return true;
    }

    // The objects that hear of a collider's events: its own, and its body's when that is another.
    static void Receivers(const ColliderEntry& c, std::vector<Ref<Object>>& out) {
        out.clear();
        out.emplace_back(&c.collider->object());
        if (c.body && &c.body->rb->object() != &c.collider->object()) {
            out.emplace_back(&c.body->rb->object());
        }
    }

    template <class Call>
    void SendTo(const std::vector<Ref<Object>>& receivers, const char* hook,
                const std::function<bool()>& stillValid, Call&& call) {
        Engine& engine = Engine::Get();
        for (const Ref<Object>& ref : receivers) {
            for (std::size_t i = 0;; ++i) {
                Object* o = ref.Get();
                if (!o || i >= o->components().size() || !stillValid()) {
                    break;
                }
                Component* c = o->components()[i].get();
                // One enabled during the steps starts in this frame's start phase.
                if (c->IsActiveAndEnabled() && c->HasStarted()) {
                    engine.Guard(*c, hook, [&] { call(*c); });
                }
            }
        }
    }

    void Dispatch() {
        std::vector<Ref<Object>> receivers;
        // Taken by value: handlers may add or remove bodies and colliders while we walk.
        const std::vector<PendingEvent> list = std::move(events);
        events.clear();
        for (const PendingEvent& e : list) {
            switch (e.type) {
                case PendingEvent::Type::TriggerEnter:
                case PendingEvent::Type::TriggerStay:
                case PendingEvent::Type::TriggerExit: {
                    const char* hook = e.type == PendingEvent::Type::TriggerEnter ? "OnTriggerEnter"
                                       : e.type == PendingEvent::Type::TriggerStay
                                           ? "OnTriggerStay"
                                           : "OnTriggerExit";
                    auto valid = [&] { return ColliderById(e.a) && ColliderById(e.b); };
                    for (int side = 0; side < 2 && valid(); ++side) {
                        ColliderEntry* self = ColliderById(side == 0 ? e.a : e.b);
                        ColliderEntry* other = ColliderById(side == 0 ? e.b : e.a);
                        Receivers(*self, receivers);
                        const std::uint64_t otherId = other->id;
                        SendTo(receivers, hook, valid, [&](Component& c) {
                            Collider& arg = *ColliderById(otherId)->collider;
                            if (e.type == PendingEvent::Type::TriggerEnter) {
                                c.OnTriggerEnter(arg);
                            } else if (e.type == PendingEvent::Type::TriggerStay) {
                                c.OnTriggerStay(arg);
                            } else {
                                c.OnTriggerExit(arg);
                            }
                        });
                    }
                    break;
                }
                case PendingEvent::Type::ContactEnter:
                case PendingEvent::Type::ContactStay: {
                    const bool enter = e.type == PendingEvent::Type::ContactEnter;
                    auto valid = [&] {
                        return Proxy(e.a) && Proxy(e.b) && ColliderById(e.colliderA) &&
                               ColliderById(e.colliderB);
                    };
                    for (int side = 0; side < 2 && valid(); ++side) {
                        const std::uint64_t selfProxy = side == 0 ? e.a : e.b;
                        const std::uint64_t otherProxy = side == 0 ? e.b : e.a;
                        const std::uint64_t selfCollider = side == 0 ? e.colliderA : e.colliderB;
                        const std::uint64_t otherCollider = side == 0 ? e.colliderB : e.colliderA;
                        ColliderEntry* self = ColliderById(selfCollider);
                        receivers.clear();
                        if (BodyEntry* b = Body(selfProxy)) {
                            receivers.emplace_back(&b->rb->object());
                            if (&self->collider->object() != &b->rb->object()) {
                                receivers.emplace_back(&self->collider->object());
                            }
                        } else {
                            receivers.emplace_back(&self->collider->object());
                        }
                        SendTo(receivers, enter ? "OnContactEnter" : "OnContactStay", valid,
                               [&](Component& c) {
                                   Contact contact;
                                   ColliderEntry* oc = ColliderById(otherCollider);
                                   BodyEntry* ob = Body(otherProxy);
                                   BodyEntry* sb = Body(selfProxy);
                                   contact.collider = oc->collider;
                                   contact.rigidbody = ob ? ob->rb : nullptr;
                                   contact.object = &oc->collider->object();
                                   contact.thisCollider = ColliderById(selfCollider)->collider;
                                   contact.point = e.point;
                                   contact.normal = side == 0 ? e.normalOnB : -e.normalOnB;
                                   contact.relativeVelocity =
                                       (sb ? sb->velocityBefore : glm::vec3(0)) -
                                       (ob ? ob->velocityBefore : glm::vec3(0));
                                   if (enter) {
                                       c.OnContactEnter(contact);
                                   } else {
                                       c.OnContactStay(contact);
                                   }
                               });
                    }
                    break;
                }
            }
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders refresh their bounds only when they move.
    impl_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies) {
        for (BodyAction& a : b->actions) {
            impl_->world.removeAction(a.action);
        }
        if (b->inWorld) {
            impl_->world.removeRigidBody(b->body.get());
        }
        b->rb->entry_.value = nullptr;
    }
    for (auto& c : impl_->colliders) {
        if (c->standalone) {
            impl_->world.removeCollisionObject(c->standalone.get());
        }
        c->collider->entry_.value = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Get();
    std::unique_ptr<PhysicsWorld>& world = CurrentWorld();
    if (world && world->impl_->engine != &engine) {
        world.reset();  // left by an engine that is gone; it held nothing
    }
    if (!world) {
        world.reset(new PhysicsWorld());
        world->impl_->engine = &engine;
    }
    engine.AddSystem(world.get());
    return *world;
}

PhysicsWorld* PhysicsWorld::Find() {
    if (!Engine::Exists()) {
        return nullptr;
    }
    PhysicsWorld* world = CurrentWorld().get();
    return world && world->impl_->engine == &Engine::Get() ? world : nullptr;
}

void PhysicsWorld::ReleaseIfEmpty() {
    std::unique_ptr<PhysicsWorld>& world = CurrentWorld();
    if (!world || world->impl_->inStep || !world->impl_->bodies.empty() ||
        !world->impl_->colliders.empty()) {
        return;
    }
    if (Engine::Exists() && world->impl_->engine == &Engine::Get()) {
        Engine::Get().RemoveSystem(world.get());
    }
    world.reset();
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(ToBt(gravity));
    for (auto& b : impl_->bodies) {
        if (b->gravity) {
            b->body->setGravity(ToBt(gravity));
            b->body->activate(true);
        }
    }
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

btDiscreteDynamicsWorld& PhysicsWorld::native() {
    return impl_->world;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.entry_.value) {
        return;
    }
    Impl& im = *impl_;
    auto entry = std::make_unique<BodyEntry>();
    BodyEntry& b = *entry;
    b.id = im.nextId++;
    b.rb = &rb;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<PhysicsProxy*>(&b));
    b.kinematic = rb.isKinematic;
    b.velocity = rb.velocity;
    b.angularVelocity = rb.angularVelocity;
    for (const Object* o = rb.object().parent(); o; o = o->parent()) {
        ++b.depth;
    }
    rb.entry_.value = &b;
    im.live[b.id] = &b;
    im.bodies.push_back(std::move(entry));
    im.orderDirty = true;
    // Colliders below that were static or on a body further up now move with this one.
    for (Collider* c : rb.object().GetComponentsInChildren<Collider>()) {
        if (ColliderEntry* ce = c->entry_.value; ce && ce->placed) {
            im.Unplace(*ce);
            im.unplaced.push_back(ce);
        }
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_.value;
    if (!b) {
        return;
    }
    Impl& im = *impl_;
    std::vector<BodyAction> actions = std::move(b->actions);
    for (BodyAction& a : actions) {
        im.world.removeAction(a.action);
    }
    // Its colliders are placed again at the next step: static, or on a body further up.
    for (ColliderEntry* c : b->solids) {
        c->body = nullptr;
        c->placed = false;
        im.unplaced.push_back(c);
        im.DropPairs(c->id);
    }
    for (ColliderEntry* c : b->triggers) {
        im.world.removeCollisionObject(c->standalone.get());
        c->standalone.reset();
        c->body = nullptr;
        c->placed = false;
        im.unplaced.push_back(c);
        im.DropPairs(c->id);
    }
    if (b->inWorld) {
        im.world.removeRigidBody(b->body.get());
    }
    im.DropPairs(b->id);
    im.live.erase(b->id);
    rb.entry_.value = nullptr;
    im.bodies.erase(std::find_if(im.bodies.begin(), im.bodies.end(),
                                 [&](const auto& e) { return e.get() == b; }));
    im.orderDirty = true;
    im.byDepth.clear();
    for (BodyAction& a : actions) {
        if (a.detached) {
            a.detached();
        }
    }
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.entry_.value) {
        return;
    }
    Impl& im = *impl_;
    auto entry = std::make_unique<ColliderEntry>();
    entry->id = im.nextId++;
    entry->collider = &collider;
    collider.entry_.value = entry.get();
    im.live[entry->id] = entry.get();
    im.unplaced.push_back(entry.get());
    im.colliders.push_back(std::move(entry));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderEntry* c = collider.entry_.value;
    if (!c) {
        return;
    }
    Impl& im = *impl_;
    im.Unplace(*c);
    im.unplaced.erase(std::remove(im.unplaced.begin(), im.unplaced.end(), c), im.unplaced.end());
    im.DropPairs(c->id);
    im.live.erase(c->id);
    collider.entry_.value = nullptr;
    im.colliders.erase(std::find_if(im.colliders.begin(), im.colliders.end(),
                                    [&](const auto& e) { return e.get() == c; }));
}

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

Rigidbody* PhysicsWorld::OwnerOf(const Collider& collider) {
    BodyEntry* b = Impl::OwnerEntry(collider);
    return b ? b->rb : nullptr;
}

btRigidBody* PhysicsWorld::NativeOf(const Rigidbody& body) {
    return body.entry_.value ? body.entry_.value->body.get() : nullptr;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) {
    BodyEntry* b = body.entry_.value;
    return b && b->inWorld && !b->kinematic && !b->body->isActive();
}

void PhysicsWorld::WakeUp(const Rigidbody& body) {
    if (BodyEntry* b = body.entry_.value) {
        b->body->activate(true);
    }
}

namespace {

// Where a ray (origin o, direction d scaled to the segment) first enters a box or ball given in
// its own frame, as a fraction of d; a ray starting inside never hits, as in Bullet.
bool EnterBox(const btVector3& o, const btVector3& d, const btVector3& half, btScalar& t,
              btVector3& normal) {
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) {
                return false;
            }
            continue;
        }
        btScalar t0 = (-half[i] - o[i]) / d[i];
        btScalar t1 = (half[i] - o[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = d[i] > 0 ? -1 : 1;
        }
        (void)s;
        leave = std::min(leave, t1);
    }
    if (axis < 0 || enter > leave || enter < 0) {
        return false;
    }
    t = enter;
    normal.setValue(0, 0, 0);
    normal[axis] = side;
    return true;
}

bool EnterBall(const btVector3& o, const btVector3& d, btScalar radius, btScalar& t,
               btVector3& normal) {
    const btScalar a = d.dot(d);
    const btScalar b = o.dot(d);
    const btScalar c = o.dot(o) - radius * radius;
    if (c < 0 || a <= 0) {
        return false;
    }
    const btScalar disc = b * b - a * c;
    if (disc < 0) {
        return false;
    }
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0) {
        return false;
    }
    normal = (o + d * t).normalized();
    return true;
}

// The nearest solid hit; triggers and one collision object are passed through.
struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
    SolidRay(const btVector3& from, const btVector3& to)
        : btCollisionWorld::ClosestRayResultCallback(from, to) {}
    const btCollisionObject* ignore = nullptr;
    int childIndex = -1;

    // Boxes and balls are tested here and then skipped by Bullet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore ||
            (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            return false;
        }
        return !const_cast<SolidRay*>(this)->TestExactly(object);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    static bool Exact(const btCollisionShape* shape) {
        const int type = shape->getShapeType();
        return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
    }

    bool TestExactly(const btCollisionObject* object) {
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (Exact(shape)) {
            TestShape(object, shape, pose, -1);
            return true;
        }
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                if (!Exact(compound->getChildShape(i))) {
                    return false;
                }
            }
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                TestShape(object, compound->getChildShape(i), pose * compound->getChildTransform(i),
                          i);
            }
            return true;
        }
        return false;
    }

    void TestShape(const btCollisionObject* object, const btCollisionShape* shape,
                   const btTransform& pose, int index) {
        const btTransform inverse = pose.inverse();
        const btVector3 o = inverse * m_rayFromWorld;
        const btVector3 d = inverse.getBasis() * (m_rayToWorld - m_rayFromWorld);
        btScalar t = 0;
        btVector3 normal;
        bool hit = false;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            hit = EnterBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                           t, normal);
        } else {
            hit = EnterBall(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), t, normal);
        }
        if (hit && t <= 1 && t < m_closestHitFraction) {
            m_closestHitFraction = t;
            m_collisionObject = object;
            m_hitNormalWorld = pose.getBasis() * normal;
            m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, t);
            childIndex = index;
        }
    }
};

bool ReadHit(const SolidRay& ray, PhysicsWorld::NativeHit& hit) {
    if (!ray.hasHit()) {
        return false;
    }
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    hit.fraction = ray.m_closestHitFraction;
    hit.object = ray.m_collisionObject;
    hit.childIndex = ray.childIndex;
    return true;
}

// Broadphase leaves whose bounds overlap a box.
struct GatherLeaves : btDbvt::ICollide {
    const btCollisionObject* ignore = nullptr;
    std::vector<const btCollisionObject*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object != ignore &&
            !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            out->push_back(object);
        }
    }
};

}  // namespace

bool PhysicsWorld::CastSolidRay(const glm::vec3& from, const glm::vec3& to,
                                const btCollisionObject* ignore, NativeHit& hit) {
    const btVector3 a = ToBt(from);
    const btVector3 b = ToBt(to);
    SolidRay ray(a, b);
    ray.ignore = ignore;
    impl_->world.rayTest(a, b, ray);
    return ReadHit(ray, hit);
}

void PhysicsWorld::GatherSolids(const glm::vec3& boxMin, const glm::vec3& boxMax,
                                const btCollisionObject* ignore,
                                std::vector<const btCollisionObject*>& out) {
    out.clear();
    GatherLeaves gather;
    gather.ignore = ignore;
    gather.out = &out;
    const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(boxMin), ToBt(boxMax));
    for (const btDbvt& set : impl_->broadphase.m_sets) {
        set.collideTVNoStackAlloc(set.m_root, box, impl_->gatherStack, gather);
    }
}

bool PhysicsWorld::CastSolidRayAmong(const std::vector<const btCollisionObject*>& solids,
                                     const glm::vec3& from, const glm::vec3& to, NativeHit& hit) {
    const btVector3 a = ToBt(from);
    const btVector3 b = ToBt(to);
    SolidRay ray(a, b);
    const btTransform start(btQuaternion::getIdentity(), a);
    const btTransform end(btQuaternion::getIdentity(), b);
    for (const btCollisionObject* object : solids) {
        if (!ray.TestExactly(object)) {
            btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(object),
                                            object->getCollisionShape(),
                                            object->getWorldTransform(), ray);
        }
    }
    return ReadHit(ray, hit);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, const Rigidbody* ignore) {
    Impl& im = *impl_;
    im.Flush();
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) {
        return false;
    }
    const float reach = std::min(maxDistance, 1e6f);
    NativeHit native;
    const btCollisionObject* skip =
        ignore && ignore->entry_.value ? ignore->entry_.value->body.get() : nullptr;
    if (!CastSolidRay(origin, origin + direction / length * reach, skip, native)) {
        return false;
    }
    auto* proxy = static_cast<PhysicsProxy*>(native.object->getUserPointer());
    ColliderEntry* c = Impl::ChildOf(proxy, native.childIndex);
    if (!c) {
        return false;
    }
    hit.point = native.point;
    hit.normal = native.normal;
    hit.distance = native.fraction * reach;
    hit.collider = c->collider;
    hit.rigidbody = c->body ? c->body->rb : nullptr;
    hit.object = &c->collider->object();
    return true;
}

void PhysicsWorld::PhysicsStep(float seconds) {
    Impl& im = *impl_;
    if (!(seconds > 0)) {
        return;
    }
    im.inStep = true;
    im.Flush();
    im.SyncBeforeStep(seconds);
    // One Bullet step of exactly the engine's fixed length: no substeps, no interpolation.
    im.world.stepSimulation(seconds, 0, seconds);
    ++im.steps;
    im.WriteBack();
    im.CollectEvents();
    im.Dispatch();
    im.inStep = false;
    ReleaseIfEmpty();  // may delete this world: nothing may follow
}

}  // namespace engine
