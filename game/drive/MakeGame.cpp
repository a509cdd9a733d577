/*
 * Runs a drive from start to payout. Open or Engine sets isStart, and until then OnUpdate does
 * nothing; afterwards it first counts off delayStart, then advances either the countdown or
 * distance and fuel, and last the speed and gear readouts. GameOver, reached from UpdateTime or
 * UpdateFuel, clears isStart, credits the wallet, saves the record and stops game time. The time
 * scale and sound volume are global, so what is set here reaches beyond this component.
 */
#include "game/drive/MakeGame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "game/drive/BestScore.h"
#include "game/drive/PadDigits.h"
#include "game/frontend/AudioPlayer.h"
#include "game/frontend/GameText.h"
#include "game/rewards/RewardedVideoController.h"
#include "game/world/Underwater.h"
#include "vehicles/CarController.h"

namespace game {

namespace {

// Faster than this downwards, off the ground, is a fall rather than a bump.
constexpr float kFallingMetresPerSecond = 2;

engine::Time& Clock() {
    return engine::Engine::Get().time();
}

}  // namespace

engine::Ref<MakeGame> MakeGame::Instance;

void MakeGame::OnCreate() {
    Instance = this;
    engine::Screen::SetNeverSleep(true);
    Clock().timeScale = 0;
}

// OnCreate of the HUD sets its Instance, so it is picked up here, replacing whatever ui held.
// Sound stays silent until Open turns the volume to 1.
void MakeGame::OnStart() {
    ui = GameUIController::Instance;
    if (isCollectedItem) {
        countPickUpItems = 0;
        timeInSeconds = timeToGameOver;
    } else {
        currentDistance = 0;
    }
    if (isOneCarController) {
        // The one shared controller is looked up once here; Open then only changes its top speed.
        carController = vehicles::VehicleControllerRef::On(*carDummy);
    }
    engine::AudioListener::SetVolume(0);
}

void MakeGame::OnUpdate() {
    if (!isStart) {
        return;
    }
    if (delayStart > 0) {
        // Unscaled time is needed because the time scale can still be 0 during the delay, and
        // scaled time would never count it down.
        delayStart -= Clock().unscaledDeltaTime;
        if (delayStart > 0) {
            return;
        }
        if (isOneCarController && !carDummy->activeSelf()) {
            carDummy->SetActive(true);
        }
        if (is2dMode) {
            Clock().timeScale = 1;
        }
        // The frame that ends the delay does no drive update.
        return;
    }
    // Order matters below: UpdateFuel burns by the distance that UpdateDistance has just set, and
    // UpdateGear uses the carSpeed that UpdateSpeed has just set.
    if (isCollectedItem) {
        UpdateTime();
        UpdateUI();
    } else {
        UpdateDistance();
        UpdateFuel();
    }
    // Still run when this frame ended the drive.
    UpdateSpeed();
    UpdateGear();
}

// While this is true the frame's distance is 0, so neither score nor fuel moves. With no player
// set, the vehicle counts as on the road.
bool MakeGame::OffTheRoad() const {
    const engine::Object* vehicle = player.Get();
    if (!vehicle) {
        return false;
    }
    if (const Underwater* water = vehicle->GetComponent<Underwater>();
        water && water->isUnderwater) {
        return true;
    }
    // Falling: dropping with no wheel on the ground (a steep ramp keeps them on it).
    const engine::Rigidbody* body = vehicle->GetComponent<engine::Rigidbody>();
    // A vehicle without a CarController has no wheels to ask, so its downward speed alone decides.
    const auto* wheels = vehicle->GetComponent<vehicles::CarController>();
    return body && !body->isKinematic && body->velocity.y < -kFallingMetresPerSecond &&
           (!wheels || wheels->WheelsOnGround() == 0);
}

// Speed times frame time, made positive so that reversing adds distance too. At speed 20 and a
// frame of 0.02 s it adds 0.4; a total of 12.7 is shown as 12, while the fraction stays in
// currentDistance.
void MakeGame::UpdateDistance() {
    distance = OffTheRoad() ? 0 : std::fabs(carController->CurrentSpeed() * Clock().deltaTime);
    currentDistance += distance;
    const int32_t shown = engine::math::TruncToInt(currentDistance);
    ui->UpdateDistanceLabel(shown);
    GameText::ShowFormat(*endScoreUI, "drive.score", {std::to_string(shown)});
}

void MakeGame::UpdateFuel() {
    fuel -= distance * factor;
    fuelFill->SetValue(fuel);
    // An empty tank (exactly 0) still drives.
    if (fuel < 0) {
        GameOver();
    }
}

void MakeGame::UpdateTime() {
    // Not clamped at 0: the drive ends in the frame after the time first reaches 0.
    if (timeInSeconds > 0) {
        timeInSeconds -= Clock().deltaTime;
    } else {
        GameOver();
    }
    // With 125.5 seconds left, the remainder 5.5 gives 5 seconds and 125.5 / 60 gives 2 minutes,
    // shown as "02:05".
    seconds = engine::math::TruncToInt(std::fmod(timeInSeconds, 60.0f));
    minutes = engine::math::TruncToInt(timeInSeconds / 60);
    timerLabel->text = PadDigits(minutes, 2) + ":" + PadDigits(seconds, 2);
}

void MakeGame::UpdateUI() {
    const int32_t multiplier =
        RewardedVideoController::Instance->GetItemRewardMultiplierByIndex(itemIndex);
    scoreUI->text = std::to_string(engine::math::SaturatingMul(Earned(), multiplier));
}

// The test below also turns a negative speed into 0, which keeps the needle at its rest angle.
void MakeGame::UpdateSpeed() {
    const float speed = carController->CurrentSpeed();
    carSpeed = speed < 0.001f ? 0 : speed;
    ui->UpdateSpeedometer(carSpeed);
}

// Reversing at carSpeed 5 passes -5, which is beyond the label's default park band of 0.5 and so
// reads R.
void MakeGame::UpdateGear() {
    carGear = carController->CurrentGear();
    // carSpeed never goes negative; the label reads a backward speed as R.
    ui->UpdateGearLabel(carGear, carController->IsReversing() ? -carSpeed : carSpeed);
}

int32_t MakeGame::Earned() const {
    return engine::math::SaturatingMul(countPickUpItems, itemRewardValue);
}

// The index must fit both lists, since it picks the model and its top speed alike; otherwise
// nothing changes and no drive starts. It is kept in itemIndex for the reward multiplier.
void MakeGame::Open(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= carModels.size() ||
        static_cast<std::size_t>(index) >= itemsSpeed.size()) {
        engine::Log::Error(fmt::format(
            "MakeGame.Open: vehicle index {} is outside carModels ({}) or itemsSpeed ({})", index,
            carModels.size(), itemsSpeed.size()));
        return;
    }
    itemIndex = index;
    isStart = true;
    player = carModels[index];
    player->SetActive(true);
    if (isOneCarController) {
        carController->SetMaxSpeed(static_cast<float>(itemsSpeed[index]));
    }
    scene3D->SetActive(true);
    if (!isOneCarController) {
        // Each model drives on its own controller, limited to its index's top speed.
        carController = vehicles::VehicleControllerRef::On(*player);
        if (carController) {
            carController->SetMaxSpeed(static_cast<float>(itemsSpeed[index]));
        } else {
            engine::Log::Error(
                fmt::format("MakeGame.Open: vehicle model \"{}\" has no vehicle "
                            "controller",
                            player->Path()));
        }
    }
    // In 2D mode game time waits for OnUpdate to finish the start delay.
    if (!is2dMode) {
        Clock().timeScale = 1;
    }
    engine::AudioListener::SetVolume(1);
}

void MakeGame::Close() {
    scene3D->SetActive(false);
}

// Ignored once a drive runs, so a second press, or one after Open, neither replays the sound nor
// restarts the delay. The delay lasts as long as the engine sound.
void MakeGame::Engine() {
    if (isStart) {
        return;
    }
    isStart = true;
    AudioPlayer::Instance->PlaySound(startEngine);
    // A missing clip was warned about by the player; it sets no delay.
    delayStart = startEngine ? startEngine->lengthSeconds() : 0;
    if (leverOn) {
        leverSprite->sprite = leverOn;
    }
}

void MakeGame::SetLeverSprite(engine::Ref<engine::SpriteWidget> sprite) {
    leverSprite = sprite;
}

// With fuel 0.5 and jerrycan 0.3 the result lies between 0.7 and 0.9.
void MakeGame::IncraseFuel() {
    // Never above a full tank; the jitter may leave it lower than before.
    fuel = std::min(1.0f, fuel + (jerrycan + engine::Random::Range(-0.1f, 0.1f)));
}

void MakeGame::IncraseCountPickUpItems() {
    countPickUpItems = engine::math::SaturatingAdd(countPickUpItems, 1);
}

// Replaces the running score text on endScoreUI with the earnings. Clearing isStart keeps the next
// OnUpdate from ending, and paying for, the same drive again.
void MakeGame::GameOver() {
    const int32_t earned = Earned();
    GameText::ShowFormat(*endScoreUI, "drive.earned", {std::to_string(earned)});
    // The wallet applies the vehicle's multiplier when crediting.
    RewardedVideoController::Instance->AddCurrency(earned, itemIndex);
    isStart = false;
    if (carDummy) {
        carDummy->SetActive(false);
    }
    endGame->SetActive(true);
    SaveRecords();
    Clock().timeScale = 0;
}

// Unlike the wallet call, this multiplies here: 3 items at 20 with a multiplier of 2 record 120,
// while AddCurrency is handed 60. A fuel drive records its whole distance units instead.
void MakeGame::SaveRecords() {
    int32_t score = 0;
    if (isCollectedItem) {
        const int32_t multiplier =
            RewardedVideoController::Instance->GetItemRewardMultiplierByIndex(itemIndex);
        score = engine::math::SaturatingMul(Earned(), multiplier);
    } else {
        score = engine::math::TruncToInt(currentDistance);
    }
    BestScore::Instance->SaveRecords(score);
}

}  // namespace game
