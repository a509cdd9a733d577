/*
 * Mirrors Rigidbody and Collider components into one Bullet world. Adding a component only makes
 * an entry, which component and entry point to from both sides; Flush later compares entries with
 * their components, places colliders through Place and rebuilds bodies through RebuildBody. Dirty
 * flags carry that work from the add, remove and place calls to Flush, so many changes cost one
 * rebuild. Objects leave Bullet before their entries are destroyed. The world itself is a single
 * static, made by Get for the current engine and dropped by ReleaseIfEmpty.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Prefetch.h"

namespace engine {

using namespace physics_detail;

namespace {

// The one owner of the world. Being a function's static, it is constructed on first use.
std::unique_ptr<PhysicsWorld>& CurrentWorld() {
    static std::unique_ptr<PhysicsWorld> world;
    return world;
}

bool IsIdentity(const btTransform& t) {
    // A squared length below 1e-12 is an offset under a millionth of a unit. |w| is the cosine of
    // half the turn; its sign is dropped because a quaternion and its negative are the same
    // rotation.
    return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().w()) > 1 - 1e-7f;
}

}  // namespace

namespace physics_detail {

// Returns a new shape that the caller owns. Scale goes into the dimensions, since Bullet's poses
// hold none; signs are dropped, so mirrored objects work, and the 1e-4 floor keeps flat or zero
// sizes from giving an empty shape.
btCollisionShape* MakeShape(const ColliderShape& primitive, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    switch (primitive.kind) {
        case ColliderShape::Kind::Sphere: {
            // A ball cannot stretch, so the largest scale wins: radius 0.5 under scale (1, 2, 3)
            // gives 1.5.
            const float r = std::abs(primitive.radius) * std::max(s.x, std::max(s.y, s.z));
            return new btSphereShape(std::max(r, 1e-4f));
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(primitive.direction, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(primitive.radius) * across, 1e-4f);
            // The component's height includes both caps while Bullet's does not. Height 2 with
            // radius 0.5 leaves a cylinder of 1; height 0.8 would leave -0.2, so it becomes 0 and
            // the shape is a ball.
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
            // A box 0.04 thick has a half extent of 0.02 and gets a margin of 0.01; from a half
            // extent of 0.08 up the margin is 0.04.
            box->setMargin(std::min(0.04f, thinnest * 0.5f));
            return box;
        }
    }
}

}  // namespace physics_detail

// Forgets each pair the id takes part in, on either side, without calling anything.
void PhysicsWorld::Impl::DropPairs(std::uint64_t id) {
    triggerPairs.erase(
        std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                       [&](const TriggerPair& p) { return p.trigger == id || p.other == id; }),
        triggerPairs.end());
    contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(),
                                      [&](const ContactPair& p) { return p.a == id || p.b == id; }),
                       contactPairs.end());
}

// Bodies resting on something that goes or moves must not sleep on through it.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* object) {
    // Must run before the object leaves the world, because Bullet drops its contact manifolds on
    // removal and the neighbours could no longer be found.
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
void PhysicsWorld::Impl::Unplace(ColliderEntry& c) {
    if (!c.placed) {
        return;
    }
    if (c.standalone) {
        // The order matters: wake the neighbours while the contacts exist, take the object out of
        // the world, then destroy it.
        WakeTouching(c.standalone.get());
        world.removeCollisionObject(c.standalone.get());
        c.standalone.reset();
        standalonesDirty = true;
    }
    if (BodyEntry* b = c.body) {
        auto& list = c.trigger ? b->triggers : b->solids;
        // Taken off the list first, so that the rebuild below makes a shape without this collider.
        // Its own shape lives on until Place replaces it.
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        if (!c.trigger) {
            RebuildBody(*b);  // now: the body's shape must let go of this one's
        }
    }
    c.body = nullptr;
    c.placed = false;
}

void PhysicsWorld::Impl::Place(ColliderEntry& c) {
    Collider& collider = *c.collider;
    // These copies are what Flush compares with the component to notice a change, so whatever goes
    // into the shape or the kind of placement must be recorded here.
    c.builtShape = collider.Shape();
    c.center = collider.center;
    c.trigger = collider.isTrigger;
    c.scale = collider.object().transform().lossyScale();
    c.shape.reset(MakeShape(c.builtShape, c.scale));
    // No owner means the collider stands alone: as a static body if it is solid.
    c.body = OwnerEntry(collider);
    c.placed = true;
    ObjectPose(collider.object(), c.objectPosition, c.objectRotation);
    if (c.trigger) {
        // A trigger is always an object of its own, even below a body, because a child of the
        // body's shape could not have a response flag of its own.
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(c.shape.get());
        object->setCollisionFlags(object->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips pairs in which neither object is active, so a trigger that slept would miss
        // a sleeping body inside it.
        object->forceActivationState(DISABLE_DEACTIVATION);
        object->setWorldTransform(ColliderWorldPose(collider));
        // Cast to the common base before it becomes a void pointer, so it can be read back as
        // PhysicsProxy whichever kind of entry it is.
        object->setUserPointer(static_cast<PhysicsProxy*>(&c));
        if (c.body) {
            // A trigger never reports its own body.
            object->setIgnoreCollisionCheck(c.body->body.get(), true);
            c.body->triggers.push_back(&c);
        }
        const int group = TriggerGroup(c);
        world.addCollisionObject(object.get(), group, MaskOf(group));
        c.standalone = std::move(object);
        standalonesDirty = true;
    } else if (c.body) {
        // Only filed here. Flush rebuilds the body once after all colliders are placed, however
        // many it gained.
        c.body->solids.push_back(&c);
        c.body->shapeDirty = true;
        shapesDirty = true;
    } else {
        // Zero mass makes the body static in Bullet.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(ColliderWorldPose(collider));
        body->setUserPointer(static_cast<PhysicsProxy*>(&c));
        world.addRigidBody(body.get(), kStatic, MaskOf(kStatic));
        c.standalone = std::move(body);
        standalonesDirty = true;
    }
}

btTransform PhysicsWorld::Impl::LocalPose(const BodyEntry& b, const ColliderEntry& c) const {
    const Transform& bt = b.rb->transform();
    const btTransform bodyPose(ToBt(bt.rotation()), ToBt(bt.position()));
    // The collider's pose seen from the body: unrotated, a body at x = 10 and a collider at x = 12
    // give an offset of 2.
    return bodyPose.inverse() * ColliderWorldPose(*c.collider);
}

// Takes the body out, swaps its shape and settings, and puts it back at its object's pose. Bullet
// sorts a body by its flags and bounds on insertion, so these must not change under it while it is
// inside.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    btRigidBody* body = b.body.get();
    if (b.inWorld) {
        WakeTouching(body);
        world.removeRigidBody(body);
        b.inWorld = false;
    }
    btCollisionShape* shape = &b.empty;
    std::unique_ptr<btCompoundShape> compound;
    // A single solid sitting exactly on the body needs no compound around it.
    if (b.solids.size() == 1 && IsIdentity(LocalPose(b, *b.solids[0]))) {
        shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
        // The argument asks for a bounds tree over the children, which pays off only with more
        // than a few.
        compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderEntry* s : b.solids) {
            compound->addChildShape(LocalPose(b, *s), s->shape.get());
        }
        shape = compound.get();
    }
    body->setCollisionShape(shape);
    b.compound = std::move(compound);  // the old one goes only after the body let go of it
    b.shapeDirty = false;
    // After the new shape, from which the inertia is computed, and before addRigidBody, which
    // reads the static and gravity flags.
    ApplySettings(b);
    ObjectPose(b.rb->object(), b.position, b.rotation);
    const btTransform pose(ToBt(b.rotation), ToBt(b.position));
    body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from this second pose, so leaving it behind would
    // turn the placement into a burst of speed.
    body->setInterpolationWorldTransform(pose);
    const int group = BodyGroup(b);
    world.addRigidBody(body, group, MaskOf(group));
    b.inWorld = true;
    // Group and mask are given when an object is added, so the body's triggers are added again
    // with theirs worked out afresh.
    for (ColliderEntry* t : b.triggers) {
        world.removeCollisionObject(t->standalone.get());
        const int tg = TriggerGroup(*t);
        world.addCollisionObject(t->standalone.get(), tg, MaskOf(tg));
    }
}

void PhysicsWorld::Impl::ApplySettings(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    const bool wasKinematic = b.kinematic;
    float mass = rb.mass;
    // Written as a negation so that NaN is caught as well as zero and negative masses. The warning
    // appears once per entry.
    if (!(mass > 0)) {
        if (!b.warnedMass) {
            Log::Warning(fmt::format("Rigidbody on {}: mass {} is not above 0; using 1 kg",
                                     rb.object().Path(), mass));
            b.warnedMass = true;
        }
        mass = 1;
    }
    if (rb.isKinematic) {
        // Zero mass makes Bullet set the static flag, which is why the flags are corrected after
        // this call and not before.
        body->setMassProps(0, btVector3(0, 0, 0));
        // Not static: Bullet then derives its velocity from how its object moves.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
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
        // The component's velocities are used only at the start or on leaving kinematic mode; a
        // later change of mass or drag must not reset a body in flight.
        if (!b.applied || wasKinematic) {
            // Forced, because setActivationState would not move a formerly kinematic body out of
            // DISABLE_DEACTIVATION.
            body->forceActivationState(ACTIVE_TAG);
            body->setLinearVelocity(ToBt(rb.velocity));
            body->setAngularVelocity(ToBt(rb.angularVelocity));
            b.velocity = rb.velocity;
            b.angularVelocity = rb.angularVelocity;
        }
        body->activate(true);
    }
    if (rb.useGravity) {
        // The flag decides whether addRigidBody gives the body the world's gravity, which would
        // undo the zero set in the other branch.
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(world.getGravity());
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    // The component's raw values are kept, not the corrected ones: a mass of 0 is stored as 0
    // while Bullet runs with 1.
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.applied = true;
}

// Places new colliders, rebuilds what changed, and adds new bodies.
void PhysicsWorld::Impl::Flush() {
    // The order of the stages matters: unplacing and placing colliders set the shape and
    // standalone flags that the later stages act on and clear.
    const std::size_t count = colliders.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Each entry, its component and the component's object are three blocks on the heap.
        PrefetchEntryChain(
            colliders, i, [](const ColliderEntry& e) { return e.collider; }, 64);
        const std::unique_ptr<ColliderEntry>& c = colliders[i];
        if (!c->placed) {
            continue;
        }
        const Collider& collider = *c->collider;
        if (!(collider.Shape() == c->builtShape) || collider.center != c->center ||
            collider.isTrigger != c->trigger ||
            collider.object().transform().lossyScale() != c->scale) {
            // Takes the collider out under its old settings, which c still holds; Place then reads
            // the new ones.
            Unplace(*c);
            unplaced.push_back(c.get());
        }
    }
    if (!unplaced.empty()) {
        // Moved to a local list, so that an entry added to unplaced meanwhile cannot disturb the
        // loop and waits for the next call.
        std::vector<ColliderEntry*> list = std::move(unplaced);
        unplaced.clear();
        for (ColliderEntry* c : list) {
            if (!c->placed) {
                Place(*c);
            }
        }
    }
    if (shapesDirty) {
        for (auto& b : bodies) {
            if (b->shapeDirty) {
                RebuildBody(*b);
            }
        }
        shapesDirty = false;
    }
    if (standalonesDirty) {
        standalones.clear();
        for (auto& c : colliders) {
            if (c->standalone) {
                standalones.push_back(c.get());
            }
        }
        standalonesDirty = false;
    }
    if (orderDirty) {
        byDepth.clear();
        for (auto& b : bodies) {
            byDepth.push_back(b.get());
        }
        // Parents come before their children, and bodies of equal depth keep the order in which
        // they were added.
        std::stable_sort(
            byDepth.begin(), byDepth.end(),
            [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
        orderDirty = false;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders refresh their bounds only when they move.
    impl_->world.setForceUpdateAllAabbs(false);
    // New overlaps are looked for once per step, tree against tree, rather than by a query of
    // both trees for every body whose bounds moved out of their margin (which, for moving
    // vehicles, is every body in every step). The pairs are the same; the order they are first
    // found in may differ.
    impl_->broadphase.m_deferedcollide = true;
    // A moving body's box in the tree reaches a quarter of its size ahead, the way it moves:
    // a car at speed then leaves it every few steps instead of every step, and each time it
    // does, it is taken out of the tree and put back from the root. The pairs are those of
    // the larger boxes; the shapes in them decide what touches, as before.
    impl_->broadphase.m_prediction = 0.25f;
}

PhysicsWorld::~PhysicsWorld() {
    // The components may outlive the world, so their links are cleared, and all objects leave
    // Bullet before the entries that own them are destroyed.
    for (auto& b : impl_->bodies) {
        if (b->inWorld) {
            impl_->world.removeRigidBody(b->body.get());
        }
        b->rb->entry_.value = nullptr;
        b->rb->native_.value = nullptr;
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
    // Unlike Get, this never makes a world, and one left by an earlier engine counts as none.
    return world && world->impl_->engine == &Engine::Get() ? world : nullptr;
}

void PhysicsWorld::ReleaseIfEmpty() {
    std::unique_ptr<PhysicsWorld>& world = CurrentWorld();
    // A world in the middle of a step is kept even when empty, since the running step still uses
    // it.
    if (!world || world->impl_->inStep || !world->impl_->bodies.empty() ||
        !world->impl_->colliders.empty()) {
        return;
    }
    if (Engine::Exists() && world->impl_->engine == &Engine::Get()) {
        // The engine must let go of its pointer before the world is destroyed.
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
            // Each body holds its own gravity, and Bullet's setGravity passes over sleeping ones.
            // They are set here and woken, or they would hang still under the new pull.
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
    // The mass of 1 and the empty shape only fill in until Flush rebuilds the body, which also
    // adds it to the world.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<PhysicsProxy*>(&b));
    b.kinematic = rb.isKinematic;
    b.velocity = rb.velocity;
    b.angularVelocity = rb.angularVelocity;
    // Counts the ancestors: 0 for a root object, 2 for a grandchild.
    for (const Object* o = rb.object().parent(); o; o = o->parent()) {
        ++b.depth;
    }
    rb.entry_.value = &b;
    rb.native_.value = b.body.get();
    im.live[b.id] = &b;
    im.bodies.push_back(std::move(entry));
    im.orderDirty = true;
    im.shapesDirty = true;
    // Colliders below that were static or on a body further up now move with this one.
    for (Collider* c : rb.object().GetComponentsInChildren<Collider>()) {
        // Colliders not placed yet are already waiting in unplaced and will find the new owner
        // there.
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
    // Moved out because the entry that holds them is destroyed below, while their callbacks run
    // last.
    std::vector<BodyAction> actions = std::move(b->actions);
    im.actionsDirty = true;
    // Its colliders are placed again at the next step: static, or on a body further up.
    for (ColliderEntry* c : b->solids) {
        // Unplace is not used here, as it would rebuild the dying body once for each solid.
        c->body = nullptr;
        c->placed = false;
        im.unplaced.push_back(c);
        im.DropPairs(c->id);
    }
    for (ColliderEntry* c : b->triggers) {
        // The trigger goes before the body, which it refers to in its ignore list.
        im.world.removeCollisionObject(c->standalone.get());
        c->standalone.reset();
        im.standalonesDirty = true;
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
    rb.native_.value = nullptr;
    // Destroys the entry and its Bullet body; b must not be used after this.
    im.bodies.erase(std::find_if(im.bodies.begin(), im.bodies.end(),
                                 [&](const auto& e) { return e.get() == b; }));
    im.orderDirty = true;
    // It still holds a pointer to the destroyed entry. Flush fills it again.
    im.byDepth.clear();
    // Called last, when the lists no longer mention the body, so a callback meets a consistent
    // world.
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
    // The shape is built only in Flush, so settings changed before then cost nothing extra.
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
    // An entry left waiting here would be read by Flush after it is destroyed.
    im.unplaced.erase(std::remove(im.unplaced.begin(), im.unplaced.end(), c), im.unplaced.end());
    im.DropPairs(c->id);
    im.live.erase(c->id);
    collider.entry_.value = nullptr;
    im.colliders.erase(std::find_if(im.colliders.begin(), im.colliders.end(),
                                    [&](const auto& e) { return e.get() == c; }));
}

Rigidbody* PhysicsWorld::OwnerOf(const Collider& collider) {
    BodyEntry* b = Impl::OwnerEntry(collider);
    return b ? b->rb : nullptr;
}

btRigidBody* PhysicsWorld::NativeOf(const Rigidbody& body) {
    return body.native_.value;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) {
    BodyEntry* b = body.entry_.value;
    // Bodies without an entry, not yet in the world or kinematic count as awake.
    return b && b->inWorld && !b->kinematic && !b->body->isActive();
}

void PhysicsWorld::WakeUp(const Rigidbody& body) {
    if (BodyEntry* b = body.entry_.value) {
        b->body->activate(true);
    }
}
}  // namespace engine
