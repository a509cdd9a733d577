#pragma once

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// What the train sounds like: the traction motor's hum, whose pitch and volume follow the speed
// as a share of the train's top speed; a rail click every joint, so their rate follows the speed;
// a squeal when the brake is on as the train slows to a stop; the door motor on every door
// movement and the chime before the doors close. Silent while the game stands (paused or over).
//
// Reads MakeGame (speed, top speed) and the cab (brake, doors); writes only its two sources.
class TrainSounds : public engine::ComponentOf<TrainSounds> {
public:
    engine::Ref<engine::SoundSource> motorSource;   // loops the hum
    engine::Ref<engine::SoundSource> effectSource;  // one-shots
    std::shared_ptr<engine::SoundClip> motorHum;
    std::shared_ptr<engine::SoundClip> railClick;
    std::shared_ptr<engine::SoundClip> brakeSqueal;
    std::shared_ptr<engine::SoundClip> doorMotor;
    std::shared_ptr<engine::SoundClip> doorChime;
    float idlePitch = 0.6f;   // at a standstill
    float topPitch = 1.6f;    // at the train's top speed
    float pitchStep = 0.05f;  // the hum restarts at a new pitch only when it moved this far
    float idleVolume = 0.25f;
    float topVolume = 0.8f;
    float jointMetres = 12;       // rail length between joints
    float squealBelowMph = 14;    // the brake squeals as the train slows through this speed
    float squealAboveMph = 1.5f;  // and not when it is already creeping

    float motorPitch = 0;  // the pitch the hum plays at now, 0 while silent

    void OnUpdate() override;

private:
    void UpdateMotor(float speedShare, bool running);
    void UpdateWheels(float speedMph, float seconds);
    void UpdateBrake(float speedMph);
    void UpdateDoors();

    float sinceJoint_ = 0;  // metres
    bool squealed_ = false;
    bool doorsWereOpen_ = false;
};

}  // namespace game
