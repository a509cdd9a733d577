#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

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

namespace physics_detail {

// The broadphase's solid leaves as one step's gathers find them: ranked in the order a
// GatherSolids query meets them (its sets in turn, each tree depth first from the second
// child, as collideTVNoStackAlloc walks), and filed on a grid over x and z. A box's solids are
// then those of its cells whose leaf bounds overlap it, ranked: exactly what its own query finds,
// in the same order (an overlapping leaf's ancestors all overlap the box too, as they contain
// it), without walking a tree that leaves moving every step may have made very deep.
struct LeafGrid {
    static constexpr float kCell = 32;               // metres
    static constexpr std::int64_t kMostCells = 256;  // a leaf over more is tested by every box
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Leaf {
        btDbvtVolume volume;
        const btCollisionObject* object;
    };
    std::vector<Leaf> leaves;        // by rank
    std::vector<std::uint32_t> big;  // ranks of the leaves over too many cells
    // Cells: an open-addressed table of keys, each with the head of its list of entries.
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> heads;
    std::vector<std::uint32_t> entryRank;
    std::vector<std::uint32_t> entryNext;
    std::uint64_t mask = 0;
    std::vector<const btDbvtNode*> stack;

    struct Span {
        std::int64_t x0, x1, z0, z1;
    };
    // The cells a volume covers, false if too many (or not finite).
    static bool Cells(const btDbvtVolume& v, Span& span) {
        const float inv = 1 / kCell;
        const float lo[2] = {v.Mins().x() * inv, v.Mins().z() * inv};
        const float hi[2] = {v.Maxs().x() * inv, v.Maxs().z() * inv};
        for (int i = 0; i < 2; ++i) {
            if (!(lo[i] > -1e9f && hi[i] < 1e9f)) {
                return false;
            }
        }
        span = {static_cast<std::int64_t>(std::floor(lo[0])),
                static_cast<std::int64_t>(std::floor(hi[0])),
                static_cast<std::int64_t>(std::floor(lo[1])),
                static_cast<std::int64_t>(std::floor(hi[1]))};
        return (span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1) <= kMostCells;
    }
    static std::uint64_t Key(std::int64_t x, std::int64_t z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(z);
    }
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull >> 17) & mask);
    }

    void Build(const btDbvtBroadphase& broadphase) {
        leaves.clear();
        big.clear();
        entryRank.clear();
        entryNext.clear();
        for (const btDbvt& set : broadphase.m_sets) {
            if (!set.m_root) {
                continue;
            }
            stack.clear();
            stack.push_back(set.m_root);
            while (!stack.empty()) {
                const btDbvtNode* n = stack.back();
                stack.pop_back();
                if (n->isinternal()) {
                    stack.push_back(n->childs[0]);
                    stack.push_back(n->childs[1]);
                    continue;
                }
                const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (!(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
                    leaves.push_back({n->volume, object});
                }
            }
        }
        std::size_t cells = 0;
        for (const Leaf& leaf : leaves) {
            Span s;
            cells += Cells(leaf.volume, s)
                         ? static_cast<std::size_t>((s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1))
                         : 0;
        }
        std::size_t size = 64;
        while (size < 2 * cells) {
            size *= 2;
        }
        mask = size - 1;
        keys.assign(size, 0);
        heads.assign(size, kNone);
        for (std::size_t r = 0; r < leaves.size(); ++r) {
            Span s;
            if (!Cells(leaves[r].volume, s)) {
                big.push_back(static_cast<std::uint32_t>(r));
                continue;
            }
            for (std::int64_t x = s.x0; x <= s.x1; ++x) {
                for (std::int64_t z = s.z0; z <= s.z1; ++z) {
                    const std::uint64_t key = Key(x, z);
                    std::size_t i = Slot(key);
                    while (heads[i] != kNone && keys[i] != key) {
                        i = (i + 1) & mask;
                    }
                    keys[i] = key;
                    entryRank.push_back(static_cast<std::uint32_t>(r));
                    entryNext.push_back(heads[i]);
                    heads[i] = static_cast<std::uint32_t>(entryRank.size() - 1);
                }
            }
        }
    }

    // What GatherSolids(box, ignore) finds, in its order.
    void Find(const btDbvtVolume& box, const btCollisionObject* ignore,
              std::vector<std::uint32_t>& ranks, std::vector<const btCollisionObject*>& out) const {
        out.clear();
        ranks.clear();
        Span s;
        if (Cells(box, s)) {
            for (std::int64_t x = s.x0; x <= s.x1; ++x) {
                for (std::int64_t z = s.z0; z <= s.z1; ++z) {
                    const std::uint64_t key = Key(x, z);
                    std::size_t i = Slot(key);
                    while (heads[i] != kNone && keys[i] != key) {
                        i = (i + 1) & mask;
                    }
                    for (std::uint32_t e = heads[i]; e != kNone; e = entryNext[e]) {
                        if (Intersect(leaves[entryRank[e]].volume, box)) {
                            ranks.push_back(entryRank[e]);
                        }
                    }
                }
            }
            for (std::uint32_t r : big) {
                if (Intersect(leaves[r].volume, box)) {
                    ranks.push_back(r);
                }
            }
        } else {
            for (std::size_t r = 0; r < leaves.size(); ++r) {
                if (Intersect(leaves[r].volume, box)) {
                    ranks.push_back(static_cast<std::uint32_t>(r));
                }
            }
        }
        std::sort(ranks.begin(), ranks.end());
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        for (std::uint32_t r : ranks) {
            if (leaves[r].object != ignore) {
                out.push_back(leaves[r].object);
            }
        }
    }
};

}  // namespace physics_detail

void PhysicsWorld::Impl::PrepareGatherAhead() {
    gatherReady = false;
    bool any = false;
    for (const BodyEntry* b : acting) {
        for (const BodyAction& a : b->actions) {
            any = any || a.rays;
        }
    }
    if (!any) {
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
}  // namespace engine
