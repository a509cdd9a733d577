// The fixed step: poses to Bullet, one Bullet step, poses back, then the events of the step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/JobSystem.h"
#include "engine/physics/Prefetch.h"

namespace engine {

using namespace physics_detail;

namespace {

// Writing a pose back is quick: a job is worth it only for this many bodies.
constexpr std::size_t kWriteBacksPerJob = 512;

bool IsTrigger(const PhysicsProxy* p) {
    return p->kind == PhysicsProxy::Kind::Collider && static_cast<const ColliderEntry*>(p)->trigger;
}

// The objects that hear of a collider's events: its own, and its body's when that is another.
void Receivers(const ColliderEntry& c, std::vector<Ref<Object>>& out) {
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

// Every running component of the objects that would hear of the collider's events has run
// OnStart, so none of them gets an event before the references it takes there.
bool Started(const ColliderEntry* c) {
    if (!c) {
        return false;
    }
    for (const Object* o : {&c->collider->object(), c->body ? &c->body->rb->object() : nullptr}) {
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

}  // namespace

// What SyncBeforeStep reads of body i a few bodies before it gets there: the entry, then the
// component it points at, then that one's object's pose.
void PhysicsWorld::Impl::PrefetchBodyAhead(std::size_t i) const {
    PrefetchEntryChain(
        bodies, i, [](const BodyEntry& e) { return e.rb; }, 128);
}

// Kinematic bodies and standalone colliders take their objects' poses; changes made by hand
// to dynamic bodies reach Bullet.
void PhysicsWorld::Impl::SyncBeforeStep(float seconds) {
    const std::size_t count = bodies.size();
    for (std::size_t i = 0; i < count; ++i) {
        PrefetchBodyAhead(i);
        BodyEntry& b = *bodies[i];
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
    for (ColliderEntry* cp : standalones) {
        ColliderEntry& c = *cp;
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

void PhysicsWorld::Impl::WriteBack() {
    // Bodies on objects without a parent come first in byDepth; each of them writes its own
    // object's pose and the kept poses below it, so they are split over the job system's
    // threads. The others read their parents' poses: after those, in order. (One whose object
    // was given a parent since it joined waits for that second pass too.)
    std::size_t roots = 0;
    while (roots < byDepth.size() && byDepth[roots]->depth == 0) {
        ++roots;
    }
    deferred.assign(roots, 0);
    JobSystem::Shared().ParallelFor(
        roots, kWriteBacksPerJob,
        [&](std::size_t begin, std::size_t end) { WriteBackRange(begin, end, true); });
    for (std::size_t i = 0; i < roots; ++i) {
        if (deferred[i]) {
            WriteBackBody(*byDepth[i]);
        }
    }
    WriteBackRange(roots, byDepth.size(), false);
}

void PhysicsWorld::Impl::WriteBackRange(std::size_t begin, std::size_t end, bool roots) {
    for (std::size_t i = begin; i < end; ++i) {
        // The entry, then its Bullet body, then the component and its object's pose.
        if (i + 8 < end) {
            Prefetch(byDepth[i + 8], 128);
        }
        if (i + 4 < end) {
            const BodyEntry* ahead = byDepth[i + 4];
            Prefetch(ahead->body.get(), sizeof(btRigidBody));
            Prefetch(ahead->rb, 64);
        }
        if (i + 2 < end) {
            Prefetch(&byDepth[i + 2]->rb->object().transform(), 128);
        }
        BodyEntry& b = *byDepth[i];
        if (roots && b.rb->object().parent()) {
            deferred[i] = 1;
            continue;
        }
        WriteBackBody(b);
    }
}

void PhysicsWorld::Impl::WriteBackBody(BodyEntry& b) {
    if (b.kinematic || !b.inWorld) {
        return;
    }
    btRigidBody* body = b.body.get();
    const bool active = body->isActive();
    if (!active && !b.wasActive) {
        return;
    }
    b.wasActive = active;
    Rigidbody& rb = *b.rb;
    const btTransform& pose = body->getWorldTransform();
    Transform& t = rb.transform();
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    ObjectPose(rb.object(), b.position, b.rotation);
    // The velocities it moved with in this step. Actions (the wheels) leave impulses on the
    // body after moving it, meant for the next step: a car standing on its springs carries the
    // one that cancels the next step's gravity.
    rb.velocity = ToGlm(active ? body->getInterpolationLinearVelocity() : btVector3(0, 0, 0));
    rb.angularVelocity =
        ToGlm(active ? body->getInterpolationAngularVelocity() : btVector3(0, 0, 0));
    b.velocity = rb.velocity;
    b.angularVelocity = rb.angularVelocity;
}

// Compares what overlaps and touches now with the last step and queues the events.
void PhysicsWorld::Impl::CollectEvents() {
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
        std::erase_if(contactsNow, [&](const ContactPair& p) { return waiting.count({p.a, p.b}); });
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

void PhysicsWorld::Impl::Dispatch() {
    std::vector<Ref<Object>> receivers;
    // Taken by value: handlers may add or remove bodies and colliders while we walk.
    const std::vector<PendingEvent> list = std::move(events);
    events.clear();
    for (const PendingEvent& e : list) {
        switch (e.type) {
            case PendingEvent::Type::TriggerEnter:
            case PendingEvent::Type::TriggerStay:
            case PendingEvent::Type::TriggerExit: {
                const char* hook = e.type == PendingEvent::Type::TriggerEnter  ? "OnTriggerEnter"
                                   : e.type == PendingEvent::Type::TriggerStay ? "OnTriggerStay"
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
                               contact.relativeVelocity = (sb ? sb->velocityBefore : glm::vec3(0)) -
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