#include "game/world/Train.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screen.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/AudioPlayer.h"

namespace game {

namespace {
// A thrown lever or a door button answers the finger with a short tick; a press the train
// refuses (doors while moving) with a longer, softer buzz.
constexpr float kLeverPulseSeconds = 0.03f;
constexpr float kLeverPulseStrength = 0.5f;
constexpr float kRefusalPulseSeconds = 0.12f;
constexpr float kRefusalPulseStrength = 0.3f;
}  // namespace

engine::Ref<Train> Train::Instance;

void Train::OnCreate() {
    Instance = this;
    // A train scene is watched, not touched, for long stretches.
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
}

void Train::OnStart() {
    GS = MakeGame::Instance;
}

void Train::OnUpdate() {
    UpdateSpeedLabel();
    UpdateTimerLabel();
}

void Train::Acceleration() {
    AudioPlayer::Instance->PlaySound(leverSound);
    engine::Haptics::Vibrate(kLeverPulseSeconds, kLeverPulseStrength);
    isAccel = !isAccel;
    accelerationSprite->sprite = isAccel ? accelSpriteOn : accelSpriteOff;
    UpdateCarAI();
}

void Train::Break() {
    AudioPlayer::Instance->PlaySound(leverSound);
    engine::Haptics::Vibrate(kLeverPulseSeconds, kLeverPulseStrength);
    isBreak = !isBreak;
    breakSprite->sprite = isBreak ? breakSpriteOn : breakSpriteOff;
    UpdateCarAI();
}

void Train::ToggleDoors() {
    if (!GS) {
        // A press before the first frame comes before OnStart; every OnCreate of the load, the
        // drive controller's among them, has run by then.
        GS = MakeGame::Instance;
    }
    if (GS->carSpeed != 0) {
        ++refusedDoorPresses;
        lastRefusalMoving = true;
        engine::Haptics::Vibrate(kRefusalPulseSeconds, kRefusalPulseStrength);
        return;
    }
    // A train at 0 whose driver may drive and is not braked is pulling away, not standing:
    // doors opened then would ride off open, and could not close again until it stopped.
    if (!isDoorOpen && carAI->canDrive && !carAI->handBrake) {
        ++refusedDoorPresses;
        lastRefusalMoving = false;
        engine::Haptics::Vibrate(kRefusalPulseSeconds, kRefusalPulseStrength);
        return;
    }
    isDoorOpen = !isDoorOpen;
    engine::Haptics::Vibrate(kLeverPulseSeconds, kLeverPulseStrength);
    if (isDoorOpen) {
        // Opening is not a brake: the driver keeps the flags it has.
        doorButton->sprite = doorOffSprite;
        AudioPlayer::Instance->PlaySound(doorOpenSound);
        doorButtonTween->PlayForward();
    } else {
        doorButton->sprite = doorOnSprite;
        AudioPlayer::Instance->PlaySound(doorCloseSound);
        // Back to the starting colour, and kept there until the doors open again.
        doorButtonTween->PlayForward();
        doorButtonTween->ResetToBeginning();
        doorButtonTween->SetEnabled(false);
        UpdateCarAI();
    }
}

void Train::Beep() {
    AudioPlayer::Instance->PlaySound(beepSound);
}

void Train::ShowBanner() {
    if (AdsManager::Instance) {
        AdsManager::ShowInterstitial(false);
    }
}

void Train::UpdateCarAI() {
    // While the doors are open the levers do not reach the train; closing them hands both over.
    if (isDoorOpen) {
        return;
    }
    carAI->canDrive = isAccel;
    carAI->handBrake = isBreak;
}

void Train::UpdateSpeedLabel() {
    const float speed = car->CurrentSpeed();
    // Doubled after truncation, so only even numbers show.
    const int32_t shown =
        std::isfinite(speed) ? engine::math::SaturatingMul(engine::math::TruncToInt(speed), 2) : 0;
    speedlabel->text = fmt::format("{}", shown);
}

void Train::UpdateTimerLabel() {
    // Game time since the scene loaded, so the clock stands still while the game is paused.
    const double seconds = engine::Engine::Get().time().timeSinceLevelLoad;
    const auto millis = static_cast<int64_t>(std::llround(seconds * 1000.0));
    const int64_t hours = millis / 3'600'000 % 24;  // whole days are dropped
    const int64_t minutes = millis / 60'000 % 60;
    const int64_t secs = millis / 1000 % 60;
    timeLabel->text = fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
}

}  // namespace game
