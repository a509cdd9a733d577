// Physics-step cost per AI vehicle: our stack (progress tracker + AI driver + CarController +
// world step, one engine frame per physics step) against the same number of bare Bullet raycast
// vehicles on constant input in a bare Bullet world, on the same ground. Each run reports the
// time per step and per vehicle, the share of wheels on the ground (a sanity check: vehicles
// that fell through cost less), the heap the run holds while stepping and the process's peak; the
// ratios are printed at the end. peak_MB is the process's peak resident set so far: run one
// benchmark alone (--benchmark_filter) for the peak of that one.
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Under callgrind (--instr-atstart=no or --collect-atstart=no), only the timed steps count.
#define STEPS_MEASURED_BEGIN()           \
    do {                                 \
        CALLGRIND_START_INSTRUMENTATION; \
        CALLGRIND_TOGGLE_COLLECT;        \
    } while (0)
#define STEPS_MEASURED_END()            \
    do {                                \
        CALLGRIND_TOGGLE_COLLECT;       \
        CALLGRIND_STOP_INSTRUMENTATION; \
    } while (0)
#else
#define STEPS_MEASURED_BEGIN() \
    do {                       \
    } while (0)
#define STEPS_MEASURED_END() \
    do {                     \
    } while (0)
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/JobSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LeafGrid.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelVehicle.h"
#include "game/world/CarAIControl.h"
#include "game/world/CarAIControlBatch.h"
#include "vehicles/CarController.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"
#include "vehicles/WaypointProgressTrackerBatch.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSpacing = 12;  // metres of route per vehicle
constexpr float kTile = 100;    // ground tiles along the ring, metres square
constexpr int kWaypoints = 64;
constexpr int kWarmUpSteps = 100;

// The ring all vehicles drive on, with ground tiles under it.
struct Ring {
    explicit Ring(int vehicles)
        : radius(std::max(80.0f, kSpacing * static_cast<float>(vehicles) / (2 * kPi))) {
        const int cells = static_cast<int>(std::ceil((radius + kTile) / kTile));
        for (int i = -cells; i <= cells; ++i) {
            for (int j = -cells; j <= cells; ++j) {
                const glm::vec2 c(static_cast<float>(i) * kTile, static_cast<float>(j) * kTile);
                if (std::abs(glm::length(c) - radius) < kTile) {
                    tiles.push_back(c);
                }
            }
        }
    }
    glm::vec3 Point(float angle) const {
        return {radius * std::sin(angle), 0, radius * std::cos(angle)};
    }
    glm::vec3 Tangent(float angle) const { return {std::cos(angle), 0, -std::sin(angle)}; }
    float radius;
    std::vector<glm::vec2> tiles;
};

// Heap in use now, for what a run holds while it steps.
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(benchmark::State& state, double seconds, int vehicles, int wheels, int grounded,
            double heapBefore) {
    state.counters["us_per_vehicle"] =
        seconds * 1e6 / (static_cast<double>(state.iterations()) * vehicles);
    state.counters["grounded_pct"] = 100.0 * grounded / std::max(1, wheels);
    state.counters["held_MB"] = HeapMegabytes() - heapBefore;
    state.counters["peak_MB"] = PeakMegabytes();
}

// How deep the broadphase's trees are after the run (moving set, then the set of leaves that
// stood still for a while): a walk from the root to a leaf costs about this many nodes.
void ReportTrees(benchmark::State& state, btCollisionWorld& world) {
    const auto* broadphase = static_cast<const btDbvtBroadphase*>(world.getBroadphase());
    for (int i = 0; i < 2; ++i) {
        const btDbvt& set = broadphase->m_sets[i];
        state.counters[i == 0 ? "depth_moving" : "depth_still"] =
            set.m_root ? btDbvt::maxdepth(set.m_root) : 0;
    }
}

// --- our stack ----------------------------------------------------------------------------------

// Our stack's scene: ground tiles under a ring road, its route, and n cars spread evenly along
// it, each with its progress tracker and AI driver.
struct OurScene {
    std::unique_ptr<engine::Engine> engine;
    std::vector<vehicles::CarController*> cars;
    std::vector<vehicles::WaypointProgressTracker*> trackers;
    std::vector<game::CarAIControl*> drivers;
};

OurScene BuildOurScene(int n) {
    engine::Log::SetEchoToStderr(false);
    engine::Random::Seed(1);
    OurScene scene;
    scene.engine = std::make_unique<engine::Engine>();
    engine::Engine* engine = scene.engine.get();
    const Ring ring(n);
    for (const glm::vec2& t : ring.tiles) {
        engine::Object& tile = engine->CreateObject("Ground");
        tile.transform().SetPosition({t.x, -0.5f, t.y});
        tile.AddComponent<engine::BoxCollider>().size = {kTile, 1, kTile};
    }
    engine::Object& route = engine->CreateObject("Route");
    route.SetActive(false);
    auto& circuit = route.AddComponent<vehicles::WaypointCircuit>();
    for (int i = 0; i < kWaypoints; ++i) {
        engine->CreateObject("W", &route)
            .transform()
            .SetPosition(ring.Point(2 * kPi * static_cast<float>(i) / kWaypoints));
    }
    route.SetActive(true);
    for (int i = 0; i < n; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        engine::Object& car = engine->CreateObject("Car");
        car.SetActive(false);
        car.transform().SetPositionAndRotation(ring.Point(angle) + glm::vec3(0, 0.05f, 0),
                                               engine::math::LookRotation(ring.Tangent(angle)));
        car.AddComponent<engine::Rigidbody>().mass = 1500;
        auto& chassis = car.AddComponent<engine::BoxCollider>();
        chassis.center = {0, 0.95f, 0};
        chassis.size = {1.8f, 0.9f, 4.2f};
        auto& controller = car.AddComponent<vehicles::CarController>();
        controller.topSpeed = 30;
        engine::Object& target = engine->CreateObject("Target", &car);
        auto& tracker = car.AddComponent<vehicles::WaypointProgressTracker>();
        tracker.circuit = &circuit;
        tracker.target = &target;
        tracker.lookAheadDistance = 6;
        auto& ai = car.AddComponent<game::CarAIControl>();
        ai.m_CautiousMaxDistance = 12;
        ai.canDrive = true;
        ai.SetTarget(&target);
        car.SetActive(true);
        scene.cars.push_back(&controller);
        scene.trackers.push_back(&tracker);
        scene.drivers.push_back(&ai);
    }
    return scene;
}

void BM_OurStack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double heapBefore = HeapMegabytes();
    OurScene scene = BuildOurScene(n);
    engine::Engine* engine = scene.engine.get();
    const std::vector<vehicles::CarController*>& cars = scene.cars;
    for (int i = 0; i < kWarmUpSteps; ++i) {
        engine->Frame(0.02f);
    }
    // Where the warm-up left every car, as a check that a faster step moves them the same: a
    // change to any bit of a pose or velocity changes the label.
    std::uint64_t poses = 14695981039346656037ull;
    for (vehicles::CarController* c : cars) {
        const btRigidBody* body = c->object().GetComponent<engine::Rigidbody>()->NativeBody();
        const btTransform& pose = body->getWorldTransform();
        const btVector3 parts[] = {pose.getOrigin(),          pose.getBasis()[0],
                                   pose.getBasis()[1],        pose.getBasis()[2],
                                   body->getLinearVelocity(), body->getAngularVelocity()};
        for (const btVector3& v : parts) {
            for (int k = 0; k < 3; ++k) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &v[k], sizeof bits);
                poses = (poses ^ bits) * 1099511628211ull;
            }
        }
    }
    state.SetLabel(fmt::format("poses {:016x}", poses));
    const auto begin = std::chrono::steady_clock::now();
    STEPS_MEASURED_BEGIN();
    for (auto _ : state) {
        engine->Frame(0.02f);
    }
    STEPS_MEASURED_END();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    int grounded = 0;
    for (vehicles::CarController* c : cars) {
        grounded += c->WheelsOnGround();
    }
    Report(state, spent.count(), n, 4 * n, grounded, heapBefore);
    ReportTrees(state, engine::PhysicsWorld::Get().native());
    scene.engine.reset();
}

// --- bare Bullet
// ----------------------------------------------------------------------------------

enum class Rays {
    Stock,             // btDefaultVehicleRaycaster: each wheel ray also tests the own chassis
    ExcludingChassis,  // Bullet's ray test, the own chassis skipped
    ExactBoxes,        // and boxes tested by slabs instead of Bullet's convex cast
    Gathered,          // and one broadphase query per vehicle for all four rays
    Grid,              // and those found on one ranked grid of the leaves, as our stack does
};

// Files the broadphase's leaves for the vehicles' gathers: an action that runs before theirs.
class GridBuilder : public btActionInterface {
public:
    GridBuilder(const btDbvtBroadphase& broadphase, engine::LeafGrid& grid)
        : broadphase_(broadphase), grid_(grid) {}
    void updateAction(btCollisionWorld*, btScalar) override { grid_.Build(broadphase_); }
    void debugDraw(btIDebugDraw*) override {}

private:
    const btDbvtBroadphase& broadphase_;
    engine::LeafGrid& grid_;
};

// Where the segment first enters a box given in world pose, as a fraction below `best`.
bool SlabHit(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar best,
             btScalar& fraction, btVector3& normal) {
    const btTransform inverse = o.getWorldTransform().inverse();
    const btVector3 origin = inverse * from;
    const btVector3 d = inverse.getBasis() * (to - from);
    const btVector3 half =
        static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin();
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(origin[i]) > half[i]) {
                return false;
            }
            continue;
        }
        btScalar t0 = (-half[i] - origin[i]) / d[i];
        btScalar t1 = (half[i] - origin[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    if (axis < 0 || enter > leave || enter >= best) {
        return false;
    }
    btVector3 local(0, 0, 0);
    local[axis] = d[axis] > 0 ? -1 : 1;
    fraction = enter;
    normal = o.getWorldTransform().getBasis() * local;
    return true;
}

struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& a, const btVector3& b, const btCollisionObject* s, bool exact)
        : ClosestRayResultCallback(a, b), self(s), exact(exact) {}
    const btCollisionObject* self;
    bool exact;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) {
            return false;
        }
        if (exact && o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const_cast<WheelRay*>(this)->Box(*o);
            return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    void Box(const btCollisionObject& o) {
        btScalar t;
        btVector3 n;
        if (SlabHit(o, m_rayFromWorld, m_rayToWorld, m_closestHitFraction, t, n)) {
            m_closestHitFraction = t;
            m_collisionObject = &o;
            m_hitNormalWorld = n;
            m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, t);
        }
    }
};

class BareRaycaster : public btVehicleRaycaster {
public:
    BareRaycaster(btDiscreteDynamicsWorld& world, btDbvtBroadphase& broadphase,
                  const engine::LeafGrid& grid, const btCollisionObject& self, Rays rays)
        : world_(world), broadphase_(broadphase), grid_(grid), self_(self), rays_(rays) {}

    // What lies around all four wheel rays, before the vehicle casts them.
    void Gather(const btRaycastVehicle& v) {
        if (rays_ != Rays::Gathered && rays_ != Rays::Grid) {
            return;
        }
        const btTransform& pose = v.getRigidBody()->getCenterOfMassTransform();
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 hi = -lo;
        for (int i = 0; i < v.getNumWheels(); ++i) {
            const btWheelInfo& w = v.getWheelInfo(i);
            const btVector3 a = pose * w.m_chassisConnectionPointCS;
            const btVector3 b = a + pose.getBasis() * w.m_wheelDirectionCS *
                                        (w.getSuspensionRestLength() + w.m_wheelsRadius);
            lo.setMin(a);
            lo.setMin(b);
            hi.setMax(a);
            hi.setMax(b);
        }
        if (rays_ == Rays::Grid) {
            grid_.Find(btDbvtVolume::FromMM(lo, hi), &self_, ranks_, near_);
            return;
        }
        struct Collect : btDbvt::ICollide {
            const btCollisionObject* self;
            std::vector<const btCollisionObject*>* out;
            void Process(const btDbvtNode* leaf) override {
                const auto* o = static_cast<const btCollisionObject*>(
                    static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
                if (o != self) {
                    out->push_back(o);
                }
            }
        } collect;
        collect.self = &self_;
        collect.out = &near_;
        near_.clear();
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const btDbvt& set : broadphase_.m_sets) {
            set.collideTVNoStackAlloc(set.m_root, box, stack_, collect);
        }
    }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        WheelRay ray(from, to, &self_, rays_ != Rays::ExcludingChassis);
        if (rays_ == Rays::Gathered || rays_ == Rays::Grid) {
            const btTransform a(btQuaternion::getIdentity(), from);
            const btTransform b(btQuaternion::getIdentity(), to);
            for (const btCollisionObject* o : near_) {
                if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                    ray.Box(*o);
                } else {
                    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o),
                                                    o->getCollisionShape(), o->getWorldTransform(),
                                                    ray);
                }
            }
        } else {
            world_.rayTest(from, to, ray);
        }
        if (!ray.hasHit()) {
            return nullptr;
        }
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
        if (!body || !body->hasContactResponse()) {
            return nullptr;
        }
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return body;
    }

private:
    btDiscreteDynamicsWorld& world_;
    btDbvtBroadphase& broadphase_;
    const engine::LeafGrid& grid_;
    const btCollisionObject& self_;
    Rays rays_;
    std::vector<const btCollisionObject*> near_;
    std::vector<std::uint32_t> ranks_;
    btNodeStack stack_;
};

// Bullet's vehicle, or with leanWheels the engine's, which makes no wheel poses for drawing.
class BareVehicle : public engine::WheelVehicle {
public:
    BareVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* rays,
                BareRaycaster* gathering, bool leanWheels)
        : engine::WheelVehicle(tuning, chassis, rays), gathering_(gathering), lean_(leanWheels) {}
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (gathering_) {
            gathering_->Gather(*this);
        }
        btRaycastVehicle::updateAction(world, step);
    }
    void updateVehicle(btScalar step) override {
        if (lean_) {
            engine::WheelVehicle::updateVehicle(step);
        } else {
            btRaycastVehicle::updateVehicle(step);
        }
    }

private:
    BareRaycaster* gathering_;
    bool lean_;
};

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape tileShape{btVector3(kTile / 2, 0.5f, kTile / 2)};
    btBoxShape chassisBox{btVector3(0.9f, 0.45f, 2.1f)};
    btCompoundShape chassisShape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<BareVehicle>> vehicles;
    engine::LeafGrid grid;
    GridBuilder gridBuilder{broadphase, grid};

    ~BareWorld() {
        world.removeAction(&gridBuilder);
        for (auto& v : vehicles) {
            world.removeAction(v.get());
        }
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }
};

void BareVehicles(benchmark::State& state, Rays rays, bool leanWheels = false) {
    const int n = static_cast<int>(state.range(0));
    const double heapBefore = HeapMegabytes();
    auto bare = std::make_unique<BareWorld>();
    btDiscreteDynamicsWorld& world = bare->world;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    const Ring ring(n);
    for (const glm::vec2& t : ring.tiles) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &bare->tileShape);
        info.m_startWorldTransform.setOrigin(btVector3(t.x, -0.5f, t.y));
        bare->bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bare->bodies.back().get());
    }
    bare->chassisShape.addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(0, 0.95f, 0)), &bare->chassisBox);
    btVector3 inertia;
    bare->chassisShape.calculateLocalInertia(1500, inertia);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 20;
    tuning.m_suspensionCompression = 4.4f;
    tuning.m_suspensionDamping = 2.3f;
    tuning.m_maxSuspensionTravelCm = 30;
    tuning.m_frictionSlip = 2.5f;
    tuning.m_maxSuspensionForce = 1500 * 30;
    const float steering = std::atan(2.6f / ring.radius);
    if (rays == Rays::Grid) {
        world.addAction(&bare->gridBuilder);  // before the vehicles' own
    }
    for (int i = 0; i < n; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const glm::vec3 p = ring.Point(angle) + glm::vec3(0, 0.05f, 0);
        const glm::quat q = engine::math::LookRotation(ring.Tangent(angle));
        btRigidBody::btRigidBodyConstructionInfo info(1500, nullptr, &bare->chassisShape, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setDamping(0.3f, 0.05f);  // a terminal speed near the AI's, about 13 m/s
        world.addRigidBody(body.get());
        std::unique_ptr<btVehicleRaycaster> raycaster;
        BareRaycaster* ours = nullptr;
        if (rays == Rays::Stock) {
            raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        } else {
            auto r =
                std::make_unique<BareRaycaster>(world, bare->broadphase, bare->grid, *body, rays);
            ours = r.get();
            raycaster = std::move(r);
        }
        auto vehicle =
            std::make_unique<BareVehicle>(tuning, body.get(), raycaster.get(), ours, leanWheels);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            const btVector3 at(w % 2 ? 0.8f : -0.8f, 0.5f, w < 2 ? 1.3f : -1.3f);
            btWheelInfo& wheel = vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   0.3f, 0.35f, tuning, w < 2);
            wheel.m_rollInfluence = 0.1f;
        }
        for (int w = 0; w < 4; ++w) {
            vehicle->applyEngineForce(1750, w);
        }
        vehicle->setSteeringValue(steering, 0);
        vehicle->setSteeringValue(steering, 1);
        world.addAction(vehicle.get());
        bare->bodies.push_back(std::move(body));
        bare->raycasters.push_back(std::move(raycaster));
        bare->vehicles.push_back(std::move(vehicle));
    }
    for (int i = 0; i < kWarmUpSteps; ++i) {
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    const auto begin = std::chrono::steady_clock::now();
    STEPS_MEASURED_BEGIN();
    for (auto _ : state) {
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    STEPS_MEASURED_END();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    int grounded = 0;
    for (auto& v : bare->vehicles) {
        for (int w = 0; w < v->getNumWheels(); ++w) {
            grounded += v->getWheelInfo(w).m_raycastInfo.m_isInContact ? 1 : 0;
        }
    }
    Report(state, spent.count(), n, 4 * n, grounded, heapBefore);
    ReportTrees(state, world);
}

void BM_BareBulletStockRaycaster(benchmark::State& state) {
    BareVehicles(state, Rays::Stock);
}
void BM_BareBulletExcludingChassis(benchmark::State& state) {
    BareVehicles(state, Rays::ExcludingChassis);
}
void BM_BareBulletExactBoxes(benchmark::State& state) {
    BareVehicles(state, Rays::ExactBoxes);
}
void BM_BareBulletGatheredWheels(benchmark::State& state) {
    BareVehicles(state, Rays::Gathered);
}
// And no wheel poses for drawing in the step (engine::WheelVehicle).
void BM_BareBulletGatheredLeanWheels(benchmark::State& state) {
    BareVehicles(state, Rays::Gathered, true);
}
// And the gathers from one ranked grid of the leaves (engine::LeafGrid), as our stack's.
void BM_BareBulletGridLeanWheels(benchmark::State& state) {
    BareVehicles(state, Rays::Grid, true);
}

// --- several threads ----------------------------------------------------------------------------

// Our stack with the shared job system at this many threads (the wheels of different vehicles
// on different threads); the other benchmarks run on one.
void BM_OurStackThreads(benchmark::State& state) {
    engine::JobSystem::SetSharedThreadCount(static_cast<int>(state.range(1)));
    BM_OurStack(state);
    engine::JobSystem::SetSharedThreadCount(1);
}
// The fastest and slowest repetition among the aggregates, so the tables have their spreads
// with --benchmark_report_aggregates_only too.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double Slowest(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}
#define SPREAD ComputeStatistics("fastest", Fastest)->ComputeStatistics("slowest", Slowest)

BENCHMARK(BM_OurStackThreads)
    ->ArgsProduct({{100, 1000, 10000}, {1, 2, 4, 8}})
    ->ArgNames({"", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->SPREAD;

// N = 100, 1,000 and 10,000 vehicles; run with --benchmark_repetitions=5 for the medians and
// spreads of the table printed at the end.
#define VEHICLE_COUNTS Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->SPREAD
BENCHMARK(BM_BareBulletStockRaycaster)->VEHICLE_COUNTS;
BENCHMARK(BM_BareBulletExcludingChassis)->VEHICLE_COUNTS;
BENCHMARK(BM_BareBulletExactBoxes)->VEHICLE_COUNTS;
BENCHMARK(BM_BareBulletGatheredWheels)->VEHICLE_COUNTS;
BENCHMARK(BM_BareBulletGatheredLeanWheels)->VEHICLE_COUNTS;
BENCHMARK(BM_BareBulletGridLeanWheels)->VEHICLE_COUNTS;
BENCHMARK(BM_OurStack)->VEHICLE_COUNTS;

// Keeps each repetition's time per step for the table: median, and the spread from the fastest
// to the slowest repetition.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median" || run.aggregate_name == "fastest" ||
                       run.aggregate_name == "slowest") {
                aggregates_[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median, fastest and slowest repetition of a run, from its repetitions or its aggregates.
    bool Spread(const std::string& name, double& median, double& fastest, double& slowest) const {
        if (auto it = times_.find(name); it != times_.end()) {
            median = Median(it->second);
            fastest = Fastest(it->second);
            slowest = Slowest(it->second);
            return true;
        }
        auto it = aggregates_.find(name);
        if (it == aggregates_.end() || it->second.size() != 3) {
            return false;
        }
        median = it->second[0];  // reported in the order median, fastest, slowest
        fastest = it->second[1];
        slowest = it->second[2];
        return true;
    }

    void PrintTable() const {
        const char* names[] = {"BM_OurStack",
                               "BM_BareBulletStockRaycaster",
                               "BM_BareBulletExcludingChassis",
                               "BM_BareBulletExactBoxes",
                               "BM_BareBulletGatheredWheels",
                               "BM_BareBulletGatheredLeanWheels",
                               "BM_BareBulletGridLeanWheels"};
        std::printf("\ntime per physics step, ms: median [fastest..slowest] of the repetitions\n");
        std::printf("  %-30s %22s %22s %22s\n", "", "N=100", "N=1000", "N=10000");
        for (const char* name : names) {
            std::printf("  %-30s", name + 3);
            for (int n : {100, 1000, 10000}) {
                double median, fastest, slowest;
                if (!Spread(fmt::format("{}/{}", name, n), median, fastest, slowest)) {
                    std::printf(" %22s", "-");
                    continue;
                }
                std::printf(
                    " %22s",
                    fmt::format("{:.2f} [{:.2f}..{:.2f}]", median, fastest, slowest).c_str());
            }
            std::printf("\n");
        }
    }

    // Time per step by thread count, and the speed-up of each median over the one-thread one.
    void PrintThreadTable() const {
        std::printf("\nour stack by threads, ms per step: median [fastest..slowest], speed-up\n");
        std::printf("  %-10s %30s %30s %30s\n", "threads", "N=100", "N=1000", "N=10000");
        for (int threads : {1, 2, 4, 8}) {
            std::printf("  %-10d", threads);
            for (int n : {100, 1000, 10000}) {
                double median, fastest, slowest, one, unused;
                if (!Spread(fmt::format("BM_OurStackThreads/{}/threads:{}", n, threads), median,
                            fastest, slowest)) {
                    std::printf(" %30s", "-");
                    continue;
                }
                const double speedUp =
                    Spread(fmt::format("BM_OurStackThreads/{}/threads:1", n), one, unused, unused)
                        ? one / median
                        : 0;
                std::printf(" %30s", fmt::format("{:.2f} [{:.2f}..{:.2f}] x{:.2f}", median, fastest,
                                                 slowest, speedUp)
                                         .c_str());
            }
            std::printf("\n");
        }
    }

private:
    static double Median(std::vector<double> t) {
        std::sort(t.begin(), t.end());
        return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, std::vector<double>> aggregates_;
};

// --- the AI step alone, against a plain steering loop --------------------------------------------
//
// Per vehicle and physics step: the progress tracker and AI driver of our stack, in the scene of
// BM_OurStack while it drives (the world steps between the timed passes), against the simplest
// loop that steers a point along the same waypoints. Only the two passes are timed; each run
// records its nanoseconds per vehicle for the table printed at the end.

constexpr float kPlainSpeed = 13;       // m/s, about where the AI traffic settles
constexpr float kPlainReach = 10;       // m: the next waypoint is aimed at from this close
constexpr float kPlainTurnRate = 0.5f;  // radians per second at most

void RecordSteering(benchmark::State& state, double seconds, int n) {
    state.counters["ns_per_vehicle"] =
        seconds * 1e9 / (static_cast<double>(state.iterations()) * n);
}

struct PlainCar {
    glm::vec3 position;
    float heading;  // radians about y, 0 along +z, within [-pi, pi]
    int next;       // the waypoint aimed at
};

// The plain loop: aim at the next waypoint, turn towards it at a bounded rate, move on.
__attribute__((noinline)) void StepPlainCars(std::vector<PlainCar>& cars,
                                             const std::vector<glm::vec3>& waypoints, float dt) {
    const int count = static_cast<int>(waypoints.size());
    for (PlainCar& car : cars) {
        glm::vec3 to = waypoints[static_cast<std::size_t>(car.next)] - car.position;
        if (glm::dot(to, to) < kPlainReach * kPlainReach) {
            car.next = (car.next + 1) % count;
            to = waypoints[static_cast<std::size_t>(car.next)] - car.position;
        }
        float angle = std::atan2(to.x, to.z) - car.heading;
        if (angle > kPi) {
            angle -= 2 * kPi;
        } else if (angle < -kPi) {
            angle += 2 * kPi;
        }
        car.heading += std::clamp(angle, -kPlainTurnRate * dt, kPlainTurnRate * dt);
        if (car.heading > kPi) {
            car.heading -= 2 * kPi;
        } else if (car.heading < -kPi) {
            car.heading += 2 * kPi;
        }
        car.position +=
            kPlainSpeed * dt * glm::vec3(std::sin(car.heading), 0, std::cos(car.heading));
    }
}

// The trackers' and the drivers' batched passes, as the engine runs them at the start of a
// physics step: all of their per-step work, the gathering of each vehicle's inputs included.
__attribute__((noinline)) void StepDriversAndTrackers(engine::PhysicsBatch& trackers,
                                                      engine::PhysicsBatch& drivers) {
    trackers.Step();
    drivers.Step();
}

void BM_PlainSteering(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Ring ring(n);
    std::vector<glm::vec3> waypoints;
    for (int i = 0; i < kWaypoints; ++i) {
        waypoints.push_back(ring.Point(2 * kPi * static_cast<float>(i) / kWaypoints));
    }
    std::vector<PlainCar> cars;
    for (int i = 0; i < n; ++i) {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const glm::vec3 t = ring.Tangent(angle);
        const int next = (static_cast<int>(angle / (2 * kPi) * kWaypoints) + 1) % kWaypoints;
        cars.push_back({ring.Point(angle), std::atan2(t.x, t.z), next});
    }
    for (int i = 0; i < kWarmUpSteps; ++i) {
        StepPlainCars(cars, waypoints, 0.02f);
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        STEPS_MEASURED_BEGIN();
        StepPlainCars(cars, waypoints, 0.02f);
        STEPS_MEASURED_END();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(spent.count());
        seconds += spent.count();
    }
    // A sanity check: a loop that lost its route would cost less.
    double off = 0;
    for (const PlainCar& car : cars) {
        off += std::abs(glm::length(car.position) - ring.radius);
    }
    state.counters["off_route_m"] = off / n;
    RecordSteering(state, seconds, n);
}

void BM_AIDriverAndTracker(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    OurScene scene = BuildOurScene(n);
    engine::Engine* engine = scene.engine.get();
    const std::vector<vehicles::CarController*>& cars = scene.cars;
    const std::vector<vehicles::WaypointProgressTracker*>& trackers = scene.trackers;
    // The inputs the drivers give over the warm-up, as a check that a faster AI step drives the
    // same: a change to any bit of them changes the label.
    std::uint64_t inputs = 14695981039346656037ull;
    auto mix = [&inputs](float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        inputs = (inputs ^ bits) * 1099511628211ull;
    };
    for (int i = 0; i < kWarmUpSteps; ++i) {
        engine->Frame(0.02f);
        for (int k = 0; k < n; ++k) {
            mix(scene.drivers[static_cast<std::size_t>(k)]->steer);
            mix(scene.drivers[static_cast<std::size_t>(k)]->accel);
            mix(scene.trackers[static_cast<std::size_t>(k)]->progressDistance);
        }
    }
    state.SetLabel(fmt::format("inputs {:016x}", inputs));
    // From here the engine steps the world and the vehicle controllers, and the timed pass does
    // what it would have done at the start of the step.
    auto& trackerBatch = engine->PhysicsBatchOf<vehicles::WaypointProgressTrackerBatch>();
    auto& driverBatch = engine->PhysicsBatchOf<game::CarAIControlBatch>();
    if (trackerBatch.size() != static_cast<std::size_t>(n) ||
        driverBatch.size() != static_cast<std::size_t>(n)) {
        state.SkipWithError("the batches do not hold every vehicle");
        return;
    }
    trackerBatch.steppedByOwner = true;
    driverBatch.steppedByOwner = true;
    double seconds = 0;
    for (auto _ : state) {
        engine->Frame(0.02f);
        const auto begin = std::chrono::steady_clock::now();
        STEPS_MEASURED_BEGIN();
        StepDriversAndTrackers(trackerBatch, driverBatch);
        STEPS_MEASURED_END();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(spent.count());
        seconds += spent.count();
    }
    int grounded = 0;
    for (vehicles::CarController* c : cars) {
        grounded += c->WheelsOnGround();
    }
    double progress = 0;
    for (vehicles::WaypointProgressTracker* t : trackers) {
        progress += t->progressDistance;
    }
    state.counters["grounded_pct"] = 100.0 * grounded / std::max(1, 4 * n);
    state.counters["progress_m"] = progress / n;  // along the route: the vehicles really drive
    RecordSteering(state, seconds, n);
    scene.engine.reset();
}

#define STEERING_COUNTS \
    Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->SPREAD
BENCHMARK(BM_PlainSteering)->STEERING_COUNTS;
BENCHMARK(BM_AIDriverAndTracker)->STEERING_COUNTS;

// The table's reporter, plus each repetition's nanoseconds per vehicle of the AI step and the
// plain loop, printed as median [fastest..slowest] with the ratio of the medians.
class SteeringReporter : public RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto ns = run.counters.find("ns_per_vehicle");
            if (ns == run.counters.end()) {
                continue;
            }
            const int n = std::stoi(run.run_name.args);
            if (run.run_type == Run::RT_Iteration) {
                figures_[run.run_name.function_name][n].push_back(ns->second.value);
            } else if (run.aggregate_name == "median" || run.aggregate_name == "fastest" ||
                       run.aggregate_name == "slowest") {
                // With --benchmark_report_aggregates_only only these arrive.
                spreads_[run.run_name.function_name][n][run.aggregate_name] = ns->second.value;
            }
        }
        RatioReporter::ReportRuns(runs);
    }

    void PrintSteeringTable() const {
        if (figures_.empty() && spreads_.empty()) {
            return;
        }
        std::printf("\nAI step, ns per vehicle: median [fastest..slowest] of the repetitions\n");
        std::printf("  %-30s %22s %22s %22s\n", "", "N=100", "N=1000", "N=10000");
        for (const char* name : {kPlain, kAI}) {
            std::printf("  %-30s", name + 3);
            for (int n : {100, 1000, 10000}) {
                double median, fastest, slowest;
                if (!Spread(name, n, median, fastest, slowest)) {
                    std::printf(" %22s", "-");
                    continue;
                }
                std::printf(
                    " %22s",
                    fmt::format("{:.1f} [{:.1f}..{:.1f}]", median, fastest, slowest).c_str());
            }
            std::printf("\n");
        }
        std::printf("  %-30s", "ratio");
        for (int n : {100, 1000, 10000}) {
            double plain, ai, unused;
            const bool both =
                Spread(kPlain, n, plain, unused, unused) && Spread(kAI, n, ai, unused, unused);
            std::printf(" %22s", both ? fmt::format("{:.2f}x", ai / plain).c_str() : "-");
        }
        std::printf("\n");
    }

private:
    static constexpr const char* kPlain = "BM_PlainSteering";
    static constexpr const char* kAI = "BM_AIDriverAndTracker";

    // Median, fastest and slowest nanoseconds per vehicle, from the repetitions or aggregates.
    bool Spread(const std::string& name, int n, double& median, double& fastest,
                double& slowest) const {
        if (const std::vector<double>* t = Figures(name, n)) {
            median = Median(*t);
            fastest = *std::min_element(t->begin(), t->end());
            slowest = *std::max_element(t->begin(), t->end());
            return true;
        }
        auto it = spreads_.find(name);
        if (it == spreads_.end()) {
            return false;
        }
        auto at = it->second.find(n);
        if (at == it->second.end() || at->second.size() != 3) {
            return false;
        }
        median = at->second.at("median");
        fastest = at->second.at("fastest");
        slowest = at->second.at("slowest");
        return true;
    }
    const std::vector<double>* Figures(const std::string& name, int n) const {
        auto it = figures_.find(name);
        if (it == figures_.end()) {
            return nullptr;
        }
        auto at = it->second.find(n);
        return at == it->second.end() ? nullptr : &at->second;
    }
    static double Median(std::vector<double> t) {
        std::sort(t.begin(), t.end());
        return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }

    std::map<std::string, std::map<int, std::vector<double>>> figures_;
    std::map<std::string, std::map<int, std::map<std::string, double>>> spreads_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    engine::JobSystem::SetSharedThreadCount(1);  // BM_OurStackThreads sets its own
    SteeringReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    reporter.PrintThreadTable();
    reporter.PrintSteeringTable();
    benchmark::Shutdown();
    return 0;
}
