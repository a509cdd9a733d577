/*
 * Each frame turns the game's speed into a share of the selected item's top speed for the motor
 * loop, then lets distance, brake and doors trigger one-shot clips. The motor step also runs while
 * the game stands, because it has a loop to stop. The other steps are skipped then and keep their
 * state, so a door change still pending is heard on resuming.
 */
#include "game/world/TrainSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/drive/MakeGame.h"
#include "game/world/Train.h"

namespace game {

namespace {

constexpr float kMetresPerSecondPerMph = 0.44704f;

}  // namespace

void TrainSounds::OnUpdate() {
    const MakeGame* game = MakeGame::Instance.Get();
    const engine::Time& time = engine::Engine::Get().time();
    const bool running = game && game->isStart && time.timeScale > 0;
    float speed = 0;
    float share = 0;
    if (game) {
        speed = game->carSpeed;
        const std::size_t i = static_cast<std::size_t>(std::max(0, game->itemIndex));
        // An index past the end gives a top speed of 0, and the share then stays 0 instead of
        // dividing by it, which leaves the hum at idle.
        const float top = i < game->itemsSpeed.size() ? static_cast<float>(game->itemsSpeed[i]) : 0;
        share = top > 0 ? std::clamp(speed / top, 0.0f, 1.0f) : 0;
    }
    UpdateMotor(share, running);
    if (!running) {
        return;
    }
    UpdateWheels(speed, time.deltaTime);
    UpdateBrake(speed);
    UpdateDoors();
}

void TrainSounds::UpdateMotor(float speedShare, bool running) {
    if (!running) {
        if (motorPitch != 0) {
            motorSource->Stop();
            motorPitch = 0;
        }
        return;
    }
    motorSource->SetVolume(idleVolume + (topVolume - idleVolume) * speedShare);
    const float wanted = idlePitch + (topPitch - idlePitch) * speedShare;
    const float step = pitchStep > 0 ? pitchStep : 0.05f;
    const float pitch = std::round(wanted / step) * step;
    // Pitches are multiples of step, so half a step tells them apart without an exact float
    // comparison. With the defaults a share of 0.52 wants 1.12 and rounds to 1.10, while 0.53
    // wants 1.13 and rounds to 1.15, which restarts the loop.
    if (std::fabs(pitch - motorPitch) < step / 2) {
        return;
    }
    // A new pitch takes a new play of the loop; the steps keep those rare.
    motorPitch = pitch;
    motorSource->SetPitch(pitch);
    motorSource->clip = motorHum;
    motorSource->loop = true;
    motorSource->Play();
}

void TrainSounds::UpdateWheels(float speedMph, float seconds) {
    if (!(jointMetres > 0) || !railClick) {
        return;
    }
    sinceJoint_ += speedMph * kMetresPerSecondPerMph * seconds;
    if (sinceJoint_ < jointMetres) {
        return;
    }
    // The remainder carries over to keep the spacing even; a long frame that reaches 26 m with 12
    // m joints clicks once and keeps 2 m.
    sinceJoint_ = std::fmod(sinceJoint_, jointMetres);
    effectSource->PlayOneShot(railClick);
}

void TrainSounds::UpdateBrake(float speedMph) {
    const bool braking = Train::Instance && Train::Instance->isBreak;
    if (!braking) {
        squealed_ = false;
        return;
    }
    // squealed_ clears only when the brake is released, so one braking squeals at most once. A
    // brake already on at a standstill stays quiet, since 0 is not above squealAboveMph.
    if (!squealed_ && brakeSqueal && speedMph < squealBelowMph && speedMph > squealAboveMph) {
        squealed_ = true;
        effectSource->PlayOneShot(brakeSqueal);
    }
}

void TrainSounds::UpdateDoors() {
    const bool open = Train::Instance && Train::Instance->isDoorOpen;
    if (open == doorsWereOpen_) {
        return;
    }
    doorsWereOpen_ = open;
    if (!open && doorChime) {
        effectSource->PlayOneShot(doorChime);
    }
    if (doorMotor) {
        effectSource->PlayOneShot(doorMotor);
    }
}

}  // namespace game
