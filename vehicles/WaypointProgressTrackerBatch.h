#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/LaneBlock.h"
#include "engine/core/PhysicsBatch.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace vehicles {

class WaypointCircuit;
class WaypointProgressTracker;

// Every started, enabled progress tracker of an engine, stepped in one pass at the start of each
// physics step (before the AI drivers' pass, which steers at the targets it places). What each
// tracker's references point at is read again only when the scene's structure changed or the
// reference was set to something else; the vehicles' and targets' poses are asked for ahead of
// their turn, so that with thousands of vehicles their reads overlap.
class WaypointProgressTrackerBatch : public engine::PhysicsBatch {
public:
    static constexpr int kOrder = 0;
    int Order() const override { return kOrder; }
    void Step() override;

    void Join(WaypointProgressTracker& tracker) { members_.Add(&tracker); }
    void Leave(WaypointProgressTracker& tracker) { members_.Remove(&tracker); }
    std::size_t size() const { return members_.size(); }

    // The targets to place this step, a column each: the route point's leg and t (and the chord
    // its direction may fall back on), the target's parent pose when that is a root; then the
    // target's new pose, local to that parent or in the world.
    struct Lanes {
        enum Column : int {
            kAx,
            kAy,
            kAz,
            kBx,
            kBy,
            kBz,
            kCx,
            kCy,
            kCz,
            kDx,
            kDy,
            kDz,
            kT,
            kChordX,
            kChordY,
            kChordZ,
            kParentPx,
            kParentPy,
            kParentPz,
            kParentQw,
            kParentQx,
            kParentQy,
            kParentQz,
            kParentSx,
            kParentSy,
            kParentSz,
            kUnder,
            // results
            kPosX,
            kPosY,
            kPosZ,
            kRotW,
            kRotX,
            kRotY,
            kRotZ,
            kVertical,
            kColumns
        };
        using Block = engine::LaneBlock<kColumns>;
        static void PlaceBlock(Block& block);
    };

private:
    // A member's references as last read.
    struct Resolved {
        WaypointProgressTracker* tracker = nullptr;
        const void* circuitAddress = nullptr;
        const WaypointCircuit* circuit = nullptr;
        const void* targetAddress = nullptr;
        engine::Object* target = nullptr;
        const engine::Transform* self = nullptr;
        bool root = false;  // the vehicle: its world position is its local one
    };
    static void Resolve(Resolved& r, WaypointProgressTracker& tracker);

    engine::PhysicsBatchMembers<WaypointProgressTracker> members_;
    std::vector<Resolved> resolved_;
    Lanes::Block lanes_;
};

}  // namespace vehicles
