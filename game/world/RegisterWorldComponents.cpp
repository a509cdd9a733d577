/*
 * Registers CarAIControl in a single chain: its fields first, then the three operations that can
 * be called by name. Keys repeat the C++ spelling, including the m_ prefix where the member has
 * one, so data has to use exactly these names.
 */
#include "game/world/RegisterWorldComponents.h"

#include "engine/data/Registry.h"
#include "game/world/CarAIControl.h"

namespace game {

// The member pointers are formed in a free function, so each member named here must be accessible
// from outside the class; making one private stops this function from compiling.
void RegisterWorldComponents(engine::Registry& registry) {
    // Members with and without the m_ prefix are registered the same way, through Field, so
    // neither group is marked read-only. A mistyped key still compiles, because only the member
    // pointer is checked; when a member is renamed, decide separately whether its key should
    // follow, since data written with the old key would no longer match the new one.
    registry.Add<CarAIControl>("CarAIControl")
        .Field("m_CautiousSpeedFactor", &CarAIControl::m_CautiousSpeedFactor)
        .Field("m_CautiousMaxAngle", &CarAIControl::m_CautiousMaxAngle)
        .Field("m_CautiousMaxDistance", &CarAIControl::m_CautiousMaxDistance)
        .Field("m_CautiousAngularVelocityFactor", &CarAIControl::m_CautiousAngularVelocityFactor)
        .Field("m_SteerSensitivity", &CarAIControl::m_SteerSensitivity)
        .Field("m_AccelSensitivity", &CarAIControl::m_AccelSensitivity)
        .Field("m_BrakeSensitivity", &CarAIControl::m_BrakeSensitivity)
        .Field("m_LateralWanderDistance", &CarAIControl::m_LateralWanderDistance)
        .Field("m_LateralWanderSpeed", &CarAIControl::m_LateralWanderSpeed)
        .Field("m_AccelWanderAmount", &CarAIControl::m_AccelWanderAmount)
        .Field("m_AccelWanderSpeed", &CarAIControl::m_AccelWanderSpeed)
        .Field("m_Driving", &CarAIControl::m_Driving)
        .Field("m_Target", &CarAIControl::m_Target)
        .Field("m_StopWhenTargetReached", &CarAIControl::m_StopWhenTargetReached)
        .Field("m_ReachTargetThreshold", &CarAIControl::m_ReachTargetThreshold)
        .Field("m_RandomPerlin", &CarAIControl::m_RandomPerlin)
        .Field("m_CarController", &CarAIControl::m_CarController)
        .Field("m_AvoidOtherCarTime", &CarAIControl::m_AvoidOtherCarTime)
        .Field("m_AvoidOtherCarSlowdown", &CarAIControl::m_AvoidOtherCarSlowdown)
        .Field("m_AvoidPathOffset", &CarAIControl::m_AvoidPathOffset)
        .Field("m_Rigidbody", &CarAIControl::m_Rigidbody)
        .Field("accel", &CarAIControl::accel)
        .Field("desiredSpeed", &CarAIControl::desiredSpeed)
        .Field("spinningAngle", &CarAIControl::spinningAngle)
        .Field("cautiousnessRequired", &CarAIControl::cautiousnessRequired)
        .Field("delta", &CarAIControl::delta)
        .Field("distanceCautiousFactor", &CarAIControl::distanceCautiousFactor)
        .Field("offsetTargetPos", &CarAIControl::offsetTargetPos)
        .Field("localTarget", &CarAIControl::localTarget)
        .Field("targetAngle", &CarAIControl::targetAngle)
        .Field("steer", &CarAIControl::steer)
        .Field("accelBrakeSensitivity", &CarAIControl::accelBrakeSensitivity)
        .Field("otherAI", &CarAIControl::otherAI)
        .Field("otherCarLocalDelta", &CarAIControl::otherCarLocalDelta)
        .Field("otherCarAngle", &CarAIControl::otherCarAngle)
        .Field("canDrive", &CarAIControl::canDrive)
        .Field("handBrake", &CarAIControl::handBrake)
        .Op("SetTarget", &CarAIControl::SetTarget)
        .Op("SetDriving", &CarAIControl::SetDriving)
        .Op("SetHandbrake", &CarAIControl::SetHandbrake);
}

}  // namespace game
