#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/LaneBlock.h"
#include "engine/core/PerlinNoise.h"
#include "engine/core/PhysicsBatch.h"
#include "game/world/CarAIControl.h"

namespace game {

// Every started, enabled AI driver of an engine, stepped in one pass each physics step after the
// progress trackers' pass (so each driver steers at where its tracker put the target this step)
// and before the vehicles' own steps and the world's. What each driver's references point at is
// read again only when the scene's structure changed or the reference was set to something else;
// the drivers, their vehicles' poses, bodies and controllers are asked for ahead of their turn,
// so that with thousands of vehicles their reads overlap.
class CarAIControlBatch : public engine::PhysicsBatch {
public:
    static constexpr int kOrder = 10;
    int Order() const override { return kOrder; }
    void Step() override;

    void Join(CarAIControl& driver) { members_.Add(&driver); }
    void Leave(CarAIControl& driver) { members_.Remove(&driver); }
    std::size_t size() const { return members_.size(); }

private:
    struct Resolved {
        CarAIControl::Resolved step;
        const void* targetAddress = nullptr;
        const void* bodyAddress = nullptr;
        const void* carAddress = nullptr;
        const void* fastBodyAddress = nullptr;  // the CarController's body as last read
        // The driver's wander row, kept here rather than on the driver: it gives Perlin's very
        // values whatever it kept before, and read in member order it costs no line of its own.
        engine::PerlinNoise::Row wander;
    };
    static void Resolve(Resolved& r, CarAIControl& driver);

    // The inputs and results of the drivers stepped together, a column each: a root vehicle's
    // pose, its target's local pose under it (or world pose elsewhere), body and controller
    // readings, the driver's settings and wander noise; then what the step sets.
    struct Lanes {
        enum Column : int {
            kPx,
            kPy,
            kPz,
            kQw,
            kQx,
            kQy,
            kQz,
            kSx,
            kSy,
            kSz,
            kAimX,
            kAimY,
            kAimZ,
            kAimQw,
            kAimQx,
            kAimQy,
            kAimQz,
            kUnder,
            kTop,
            kSpeed,
            kSpinX,
            kSpinY,
            kSpinZ,
            kMaxDistance,
            kSpinFactor,
            kMaxAngle,
            kSpeedFactor,
            kAvoiding,
            kSlowdown,
            kPathOffset,
            kWanderDistance,
            kLateralNoise,
            kAccelNoise,
            kAccelSensitivity,
            kBrakeSensitivity,
            kCanDrive,
            kWanderAmount,
            kSteerSensitivity,
            // results
            kDeltaX,
            kDeltaY,
            kDeltaZ,
            kDistanceFactor,
            kSpinning,
            kCaution,
            kDesired,
            kOffsetX,
            kOffsetY,
            kOffsetZ,
            kSensitivity,
            kAccel,
            kLocalX,
            kLocalY,
            kLocalZ,
            kAngle,
            kSteer,
            kColumns
        };
        using Block = engine::LaneBlock<kColumns>;
        static void DriveBlock(Block& block);
    };
    // The noise column of the last x a wander read: the drivers of a pass mostly share one.
    struct NoiseColumn {
        const engine::PerlinNoise::Column& Of(float x) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            if (!kept || bits != column.bits) {
                column = engine::PerlinNoise::Column::Of(x);
                kept = true;
            }
            return column;
        }
        engine::PerlinNoise::Column column;
        bool kept = false;
    };
    // Gathers member i into lane j; false when its step takes the plain path (a vehicle under
    // another object, no target, not driving, no body).
    static bool Gather(Lanes::Block& lanes, std::size_t j, CarAIControl& driver, Resolved& r,
                       float now, NoiseColumn& noise);
    static void WriteBack(const Lanes::Block& lanes, std::size_t j, CarAIControl& driver,
                          const Resolved& r);
    Lanes::Block lanes_;

    engine::PhysicsBatchMembers<CarAIControl> members_;
    std::vector<Resolved> resolved_;
};

}  // namespace game
