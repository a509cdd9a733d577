#include "vehicles/WaypointProgressTrackerBatch.h"

#include "engine/core/Engine.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

namespace vehicles {

namespace {
// How many members ahead the components and poses are asked for, and their route samples after
// them (once the tracker's hint has arrived).
constexpr std::size_t kAhead = 8;
constexpr std::size_t kSamplesAhead = 4;

void Prefetch(const void* p, int lines) {
    const char* c = static_cast<const char*>(p);
    for (int i = 0; i < lines; ++i) {
        __builtin_prefetch(c + 64 * i);
    }
}
}  // namespace

void WaypointProgressTrackerBatch::Resolve(Resolved& r, WaypointProgressTracker& tracker) {
    r.tracker = &tracker;
    r.circuitAddress = tracker.circuit.Address();
    r.circuit = tracker.circuit.Get();
    r.targetAddress = tracker.target.Address();
    r.target = tracker.target.Get();
    const engine::Object& self = tracker.object();
    r.self = &self.transform();
    r.root = !self.parent();
}

void WaypointProgressTrackerBatch::Step() {
    engine::Engine& engine = engine::Engine::Get();
    const float step = engine.time().fixedDeltaTime;
    members_.BeginPass();
    const std::size_t n = members_.PassSize();
    if (engine.structureVersion() != structureVersion_ || members_.changes() != changes_ ||
        resolved_.size() != n) {
        resolved_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            Resolve(resolved_[i], *members_.At(i));
        }
        structureVersion_ = engine.structureVersion();
        changes_ = members_.changes();
    }
    Resolved* resolved = resolved_.data();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Resolved& ahead = resolved[i + kAhead];
            Prefetch(ahead.tracker, 3);
            Prefetch(ahead.self, 1);
            if (ahead.target) {
                Prefetch(&ahead.target->transform(), 1);
            }
        }
        if (i + kSamplesAhead < n) {
            const Resolved& ahead = resolved[i + kSamplesAhead];
            const WaypointProgressTracker* t = members_.At(i + kSamplesAhead);
            if (t && ahead.circuit && t->state_.value.circuit == ahead.circuit) {
                const WaypointProgressTracker::State& s = t->state_.value;
                ahead.circuit->PrefetchSample(s.hint);
                ahead.circuit->PrefetchSample(s.targetHint);
            }
        }
        WaypointProgressTracker* tracker = members_.At(i);
        if (!tracker) {
            continue;  // left during this pass
        }
        Resolved& r = resolved[i];
        if (tracker->circuit.Address() != r.circuitAddress ||
            tracker->target.Address() != r.targetAddress) {
            Resolve(r, *tracker);  // set to another since the last step
        }
        engine.Guard(*tracker, "OnPhysicsStep", [&] {
            const glm::vec3 position = r.root ? r.self->localPosition() : r.self->position();
            tracker->Step(r.circuit, r.target, position, step);
        });
    }
    members_.EndPass();
}

}  // namespace vehicles
