/*
 * Keeps the targets of all joined trackers ahead of their vehicles, one pass per physics step. The
 * pass goes block by block: each tracker follows its route, the leg its target lies on is copied
 * into a lane, a branch-free loop turns the lanes into poses, and the poses are written to the
 * target transforms. Resolved entries share the members' index, while a lane remembers which
 * member filled it. Cases the lanes do not cover go to the tracker's own PlaceTarget, so both ways
 * have to give the same pose.
 */
#include "vehicles/WaypointProgressTrackerBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Prefetch.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

namespace vehicles {

namespace {
// How many members ahead the components and poses are asked for, and their route samples after
// them (once the tracker's hint has arrived).
constexpr std::size_t kAhead = 8;
constexpr std::size_t kSamplesAhead = 4;

using engine::math::Pick;

// A transform's local pose and its object's parent, just before it: the lines the pass reads
// and writes of a root vehicle and a target under it, and no more.
void PrefetchPose(const engine::Transform* t) {
    engine::PrefetchSpan(reinterpret_cast<const char*>(t) - 8, t->LocalPoseEnd());
}
}  // namespace

// The addresses are stored beside the pointers they led to, so Step can tell that a reference was
// changed by comparing addresses. The two must be refreshed together, or a stale pointer would
// pass that comparison.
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

// The route point (WaypointCircuit::GetRoutePoint's arithmetic), its look rotation
// (math::LookRotationUnit's, both half-angle forms formed and one taken) and the pose under the
// parent (the conjugate undoes a unit rotation), as one straight loop.
void WaypointProgressTrackerBatch::Lanes::PlaceBlock(Block& block) {
    auto& c = block.at;
    const std::size_t count = block.size();
    for (std::size_t j = 0; j < count; ++j) {
        const float t = c[kT][j];
        const float ax = c[kAx][j], ay = c[kAy][j], az = c[kAz][j];
        const float bx = c[kBx][j], by = c[kBy][j], bz = c[kBz][j];
        const float cx = c[kCx][j], cy = c[kCy][j], cz = c[kCz][j];
        const float dx = c[kDx][j], dy = c[kDy][j], dz = c[kDz][j];
        // The cubic a + b t + c t² + d t³ in nested form. With a=0, b=1, c=2, d=3 and t=0.5 the
        // steps give 1.5, 3.5, 2.75 and finally 1.375.
        const float px = ax + t * (bx + t * (cx + t * dx));
        const float py = ay + t * (by + t * (cy + t * dy));
        const float pz = az + t * (bz + t * (cz + t * dz));
        // The cubic's derivative, b + 2c t + 3d t², which points along the route. The same numbers
        // give 1 + 2 + 2.25 = 5.25.
        const float tx = bx + t * (2.0f * cx + t * (3.0f * dx));
        const float ty = by + t * (2.0f * cy + t * (3.0f * dy));
        const float tz = bz + t * (2.0f * cz + t * (3.0f * dz));
        const float tangentLength = std::sqrt(tx * tx + ty * ty + tz * tz);
        const float hx = c[kChordX][j], hy = c[kChordY][j], hz = c[kChordZ][j];
        const float chordLength = std::sqrt(hx * hx + hy * hy + hz * hz);
        // Where the curve hardly moves its derivative has no usable direction, so the leg's chord
        // stands in for it.
        const bool flat = tangentLength < 1e-6f;
        const float ux = Pick(flat, hx, tx), uy = Pick(flat, hy, ty), uz = Pick(flat, hz, tz);
        const float length = Pick(flat, chordLength, tangentLength);
        // A zero length makes this infinite and the products below NaN; the picks then drop them
        // and take +z as the direction.
        const float inverseLength = 1.0f / length;
        const bool some = length > 1e-6f;
        const float fx = Pick(some, ux * inverseLength, 0.0f);
        const float fy = Pick(some, uy * inverseLength, 0.0f);
        const float fz = Pick(some, uz * inverseLength, 1.0f);

        // Squared horizontal part of the unit direction. Near zero there is no yaw to derive, and
        // the divisions below break down. Both comparisons are also false for NaN, so such a lane
        // is marked too, and Step ignores its computed pose. The single & evaluates both sides and
        // so adds no branch.
        const float level = fx * fx + fz * fz;
        c[kVertical][j] = ((level > 1e-6f) & (level <= 1.0001f)) ? 0.0f : 1.0f;
        const float cosPitch = std::sqrt(level);
        const float inverse = 1 / cosPitch;
        const float cosYaw = fz * inverse;
        const float sinYaw = fx * inverse;
        // Half-angle sine and cosine of the yaw, formed two ways. The first divides by a cosine
        // that vanishes when facing backwards, the second by a sine that vanishes when facing
        // forwards, so the sign of cosYaw picks the one with a large divisor. At 90 degrees
        // (cosYaw 0, sinYaw 1) the first gives 0.707 for both; at 180 degrees the second gives
        // sine 1 and cosine 0.
        const float cyA = std::sqrt(0.5f * (1 + cosYaw));
        const float syA = sinYaw / (2 * cyA);
        const float s = std::sqrt(0.5f * (1 - cosYaw));
        const float syB = Pick(sinYaw < 0, -s, s);
        const float cyB = sinYaw / (2 * syB);
        const bool front = cosYaw >= 0;
        float yc = Pick(front, cyA, cyB);
        float ys = Pick(front, syA, syB);
        // Rounding can leave cosPitch slightly above 1, hence the cap. A positive turn about x
        // tips +z downwards, so a climbing direction (fy above 0) needs a negative half-angle
        // sine.
        const float cp = std::sqrt(0.5f * (1 + std::min(cosPitch, 1.0f)));
        const float sp = -fy / (2 * cp);
        // A quaternion and its negative are the same rotation; the sign is chosen so that the
        // larger of the two yaw parts is positive. At a yaw of -120 degrees the parts are yc 0.5
        // and ys -0.866, which become -0.5 and 0.866.
        const bool flip =
            Pick(std::abs(ys) > std::abs(yc), ys < 0 ? 1.0f : 0.0f, yc < 0 ? 1.0f : 0.0f) > 0.5f;
        yc = Pick(flip, -yc, yc);
        ys = Pick(flip, -ys, ys);
        // Yaw about y times pitch about x, multiplied out with the zero terms gone. There is no
        // roll.
        const float rw = yc * cp, rx = yc * sp, ry = ys * cp, rz = -ys * sp;

        // Under a root: conj(parent) * (point - parent position) / parent scale, as glm's
        // quaternion-vector product forms it, and conj(parent) * rotation.
        const float qw = c[kParentQw][j];
        // Negating the vector part gives the conjugate, used for both the position and the
        // rotation below.
        const float qx = -c[kParentQx][j], qy = -c[kParentQy][j], qz = -c[kParentQz][j];
        const float vx = px - c[kParentPx][j], vy = py - c[kParentPy][j], vz = pz - c[kParentPz][j];
        // First cross product q × v, then q × (q × v); the rotated vector is v + 2(w·uv + uuv).
        // For a parent turned 90 degrees about y with scale 2 and an offset of (6, 0, 0), this
        // gives (0, 0, 6) and after the division (0, 0, 3). Scale is divided out last because it
        // applies along the parent's own axes.
        const float uvx = qy * vz - vy * qz, uvy = qz * vx - vz * qx, uvz = qx * vy - vx * qy;
        const float uuvx = qy * uvz - uvy * qz, uuvy = qz * uvx - uvz * qx,
                    uuvz = qx * uvy - uvx * qy;
        const float lx = (vx + ((uvx * qw) + uuvx) * 2.0f) / c[kParentSx][j];
        const float ly = (vy + ((uvy * qw) + uuvy) * 2.0f) / c[kParentSy][j];
        const float lz = (vz + ((uvz * qw) + uuvz) * 2.0f) / c[kParentSz][j];
        const float lw = qw * rw - qx * rx - qy * ry - qz * rz;
        const float lqx = qw * rx + qx * rw + qy * rz - qz * ry;
        const float lqy = qw * ry + qy * rw + qz * rx - qx * rz;
        const float lqz = qw * rz + qz * rw + qx * ry - qy * rx;
        // Both poses are computed for each lane and one is kept, which avoids a branch. Without a
        // root parent the lane holds an identity pose with scale 1, so the unused local result
        // divides by 1.
        const bool under = c[kUnder][j] > 0.5f;
        c[kPosX][j] = Pick(under, lx, px);
        c[kPosY][j] = Pick(under, ly, py);
        c[kPosZ][j] = Pick(under, lz, pz);
        c[kRotW][j] = Pick(under, lw, rw);
        c[kRotX][j] = Pick(under, lqx, rx);
        c[kRotY][j] = Pick(under, lqy, ry);
        c[kRotZ][j] = Pick(under, lqz, rz);
    }
}

// Order matters within a tracker's turn: Follow must have updated the route distance and speed
// before the look-ahead point is sought.
void WaypointProgressTrackerBatch::Step() {
    engine::Engine& engine = engine::Engine::Get();
    const float step = engine.time().fixedDeltaTime;
    members_.BeginPass(resolved_, engine.structureVersion(), Resolve);
    const std::size_t n = members_.PassSize();
    Resolved* resolved = resolved_.data();
    // A block of lanes at a time: each tracker followed in member order, then the block's targets
    // placed while their lines are still at hand.
    std::size_t i = 0;
    while (i < n) {
        lanes_.Clear();
        // i runs on across blocks. Members that need no lane do not use up room, so a block can
        // span more members than it has lanes.
        for (; i < n && !lanes_.Full(); ++i) {
            if (i + kAhead < n) {
                const Resolved& ahead = resolved[i + kAhead];
                // From the references to the kept state (the base's fields are not read).
                engine::PrefetchSpan(&ahead.tracker->circuit, ahead.tracker + 1);
                PrefetchPose(ahead.self);
                if (ahead.target) {
                    PrefetchPose(&ahead.target->transform());
                }
            }
            if (i + kSamplesAhead < n) {
                const Resolved& ahead = resolved[i + kSamplesAhead];
                const WaypointProgressTracker* t = members_.At(i + kSamplesAhead);
                // The hints are sample numbers on the route last followed, so they are used only
                // if that is still the resolved route.
                if (t && ahead.circuit && t->state_.value.circuit == ahead.circuit) {
                    const WaypointProgressTracker::State& s = t->state_.value;
                    ahead.circuit->PrefetchNearest(s.hint);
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
            // A return inside the lambda ends this tracker's turn only; the pass goes on with the
            // next member.
            engine.Guard(*tracker, "OnPhysicsStep", [&] {
                const glm::vec3 position = r.root ? r.self->localPosition() : r.self->position();
                // Follow comes first in the condition so that progress and laps are counted even
                // for a tracker without a target.
                if (!tracker->Follow(r.circuit, position, step) || !r.target) {
                    return;
                }
                WaypointProgressTracker::State& s = tracker->state_.value;
                WaypointCircuit::LegPoint at;
                // With the default look-ahead, a vehicle at 100 m doing 20 m/s gets the point at
                // 100 + 10 + 0.5 · 20 = 120 m. If no leg is returned, the target is placed at
                // once, outside the lanes.
                if (!r.circuit->FindRoutePoint(s.routeDistance + tracker->lookAheadDistance +
                                                   tracker->lookAheadPerSpeed * s.speed,
                                               s.targetHint, at)) {
                    tracker->PlaceTarget(*r.circuit, r.target);
                    return;
                }
                // The lane keeps member index i because the two numberings drift apart: if member
                // 1 has no target, lane 1 belongs to member 2.
                const std::size_t j = lanes_.Add(i);
                auto put = [this, j](int column, float value) { lanes_.Put(j, column, value); };
                put(Lanes::kAx, at.a.x);
                put(Lanes::kAy, at.a.y);
                put(Lanes::kAz, at.a.z);
                put(Lanes::kBx, at.b.x);
                put(Lanes::kBy, at.b.y);
                put(Lanes::kBz, at.b.z);
                put(Lanes::kCx, at.c.x);
                put(Lanes::kCy, at.c.y);
                put(Lanes::kCz, at.c.z);
                put(Lanes::kDx, at.d.x);
                put(Lanes::kDy, at.d.y);
                put(Lanes::kDz, at.d.z);
                put(Lanes::kT, at.t);
                put(Lanes::kChordX, at.chord.x);
                put(Lanes::kChordY, at.chord.y);
                put(Lanes::kChordZ, at.chord.z);
                const engine::Object* above = r.target->parent();
                // Only a parent that has no parent itself qualifies, since its local pose is then
                // its world pose. Deeper targets are placed in world space.
                const bool under = above && !above->parent();
                glm::vec3 parentPosition(0), parentScale(1);
                glm::quat parentRotation(1, 0, 0, 0);
                if (under) {
                    const engine::Transform& parent = above->transform();
                    parentPosition = parent.localPosition();
                    parentRotation = parent.localRotation();
                    parentScale = parent.localScale();
                }
                put(Lanes::kParentPx, parentPosition.x);
                put(Lanes::kParentPy, parentPosition.y);
                put(Lanes::kParentPz, parentPosition.z);
                put(Lanes::kParentQw, parentRotation.w);
                put(Lanes::kParentQx, parentRotation.x);
                put(Lanes::kParentQy, parentRotation.y);
                put(Lanes::kParentQz, parentRotation.z);
                put(Lanes::kParentSx, parentScale.x);
                put(Lanes::kParentSy, parentScale.y);
                put(Lanes::kParentSz, parentScale.z);
                put(Lanes::kUnder, under ? 1.0f : 0.0f);
            });
        }
        // The targets placed, in member order.
        Lanes::PlaceBlock(lanes_);
        for (std::size_t j = 0; j < lanes_.size(); ++j) {
            const std::size_t m = lanes_.Member(j);
            // Asked again, since a member may have left after its lane was filled, during a later
            // tracker's turn.
            WaypointProgressTracker* tracker = members_.At(m);
            if (!tracker) {
                continue;
            }
            const Resolved& r = resolved[m];
            auto get = [this, j](int column) { return lanes_.Get(j, column); };
            engine::Transform& place = r.target->transform();
            // PlaceTarget works the point out again from the distance and speed that Follow stored
            // this step.
            if (get(Lanes::kVertical) > 0.5f) {
                tracker->PlaceTarget(*r.circuit, r.target);  // a look rotation of its own
            } else if (get(Lanes::kUnder) > 0.5f) {
                place.SetLocalPosition({get(Lanes::kPosX), get(Lanes::kPosY), get(Lanes::kPosZ)});
                place.SetLocalRotation(glm::quat(get(Lanes::kRotW), get(Lanes::kRotX),
                                                 get(Lanes::kRotY), get(Lanes::kRotZ)));
            } else {
                place.SetPositionAndRotation(
                    {get(Lanes::kPosX), get(Lanes::kPosY), get(Lanes::kPosZ)},
                    glm::quat(get(Lanes::kRotW), get(Lanes::kRotX), get(Lanes::kRotY),
                              get(Lanes::kRotZ)));
            }
        }
    }
    members_.EndPass();
}

}  // namespace vehicles
