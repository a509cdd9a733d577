#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <cstring>

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/LeafGrid.h"

namespace engine {

using namespace physics_detail;

namespace {

// Where a ray (origin o, direction d scaled to the segment) first enters a box or ball given in
// its own frame, as a fraction of d; a ray starting inside never hits, as in Bullet.
[[gnu::always_inline]] inline bool EnterBox(const btVector3& o, const btVector3& d,
                                            const btVector3& half, btScalar& t, btVector3& normal) {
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
    // The nearest hit's normal is a world axis exactly (a face of a box that is not turned),
    // which normalising would leave as it is.
    bool unitNormal = false;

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
        unitNormal = false;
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
        // A box that is not turned (the ground, most walls): its frame is the world's moved, and
        // the ray need not go through its rotation. What the rotation's exact ones and zeros
        // would add is at most the sign of a zero, which the slab and ball tests never see.
        const bool upright = IsIdentity(pose.getBasis());
        btVector3 o;
        btVector3 d;
        if (upright) {
            o = m_rayFromWorld - pose.getOrigin();
            d = m_rayToWorld - m_rayFromWorld;
        } else {
            const btTransform inverse = pose.inverse();
            o = inverse * m_rayFromWorld;
            d = inverse.getBasis() * (m_rayToWorld - m_rayFromWorld);
        }
        btScalar t = 0;
        btVector3 normal;
        bool hit = false;
        const bool box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
        if (box) {
            // Bullet's getHalfExtentsWithMargin, asking for the margin once rather than thrice.
            const auto* b = static_cast<const btBoxShape*>(shape);
            const btScalar margin = b->getMargin();
            btVector3 half = b->getHalfExtentsWithoutMargin();
            half += btVector3(margin, margin, margin);
            hit = EnterBox(o, d, half, t, normal);
        } else {
            hit = EnterBall(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), t, normal);
        }
        if (hit && t <= 1 && t < m_closestHitFraction) {
            m_closestHitFraction = t;
            m_collisionObject = object;
            m_hitNormalWorld = upright ? normal : pose.getBasis() * normal;
            m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, t);
            childIndex = index;
            unitNormal = upright && box;
        }
    }

    // Exactly the identity, its zeros positive (the three components of each row only).
    static bool IsIdentity(const btMatrix3x3& m) {
        constexpr std::uint32_t kOne = 0x3f800000u;  // 1.0f; a positive zero is all zeros
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &m[r][c], sizeof bits);
                if (bits != (r == c ? kOne : 0u)) {
                    return false;
                }
            }
        }
        return true;
    }
};

bool ReadHit(const SolidRay& ray, PhysicsWorld::NativeHit& hit) {
    if (!ray.hasHit()) {
        return false;
    }
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal =
        ray.unitNormal ? ToGlm(ray.m_hitNormalWorld) : glm::normalize(ToGlm(ray.m_hitNormalWorld));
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

void PhysicsWorld::Impl::PrepareGatherAhead() {
    gatherReady = false;
    if (!anyRayGather) {
        return;
    }
    if (!leafGrid) {
        leafGrid = std::make_shared<LeafGrid>();
    }
    leafGrid->Build(broadphase);
    gatherReady = true;
}

void PhysicsWorld::Impl::GatherAhead(BodyEntry& body) {
    if (!gatherReady) {
        return;
    }
    // One per thread: the chunks of the body actions gather at the same time.
    thread_local std::vector<std::uint32_t> ranks;
    for (BodyAction& a : body.actions) {
        if (!a.rays) {
            continue;
        }
        PhysicsWorld::RayGather& r = *a.rays;
        r.ready_ = false;
        if (!r.RayBox(r.boxMin_, r.boxMax_)) {
            continue;
        }
        leafGrid->Find(btDbvtVolume::FromMM(ToBt(r.boxMin_), ToBt(r.boxMax_)), r.ignore_, ranks,
                       r.solids_);
        r.ready_ = true;
    }
}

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
    // One per thread: body actions on several threads gather at the same time.
    thread_local btNodeStack stack;
    for (const btDbvt& set : impl_->broadphase.m_sets) {
        set.collideTVNoStackAlloc(set.m_root, box, stack, gather);
    }
}

namespace {

// The wheels' case: every solid around the ray a box that is not turned (the ground tiles).
// SolidRay's tests and choices for those, without its callback made and kept up per ray. Sets
// `found`; false when some solid is anything else, and SolidRay then tests them all.
bool CastAmongUprightBoxes(const std::vector<const btCollisionObject*>& solids, const btVector3& a,
                           const btVector3& b, PhysicsWorld::NativeHit& hit, bool& found) {
    const btVector3 d = b - a;
    btScalar closest = 1;
    const btCollisionObject* nearest = nullptr;
    btVector3 normal(0, 0, 0);
    for (const btCollisionObject* object : solids) {
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE ||
            !SolidRay::IsIdentity(pose.getBasis())) {
            return false;
        }
        const auto* box = static_cast<const btBoxShape*>(shape);
        // The margin as btBoxShape's own getMargin gives it, without the virtual call.
        const btScalar margin = box->btConvexInternalShape::getMargin();
        btVector3 half = box->getHalfExtentsWithoutMargin();
        half += btVector3(margin, margin, margin);
        btScalar t = 0;
        btVector3 n;
        if (EnterBox(a - pose.getOrigin(), d, half, t, n) && t <= 1 && t < closest) {
            closest = t;
            nearest = object;
            normal = n;
        }
    }
    if (nearest) {
        hit.point = ToGlm(a.lerp(b, closest));
        hit.normal = ToGlm(normal);
        hit.fraction = closest;
        hit.object = nearest;
        hit.childIndex = -1;
    }
    found = nearest != nullptr;
    return true;
}

}  // namespace

bool PhysicsWorld::CastSolidRayAmong(const std::vector<const btCollisionObject*>& solids,
                                     const glm::vec3& from, const glm::vec3& to, NativeHit& hit) {
    const btVector3 a = ToBt(from);
    const btVector3 b = ToBt(to);
    bool found = false;
    if (CastAmongUprightBoxes(solids, a, b, hit, found)) {
        return found;
    }
    SolidRay ray(a, b);
    for (const btCollisionObject* object : solids) {
        if (!ray.TestExactly(object)) {
            // Made only here: the solids around wheels are nearly always boxes.
            const btTransform start(btQuaternion::getIdentity(), a);
            const btTransform end(btQuaternion::getIdentity(), b);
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
}  // namespace engine
