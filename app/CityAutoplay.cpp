/*
 * Plays a City drive as a state machine advanced by Step: two settling frames, then a press of
 * Drive, then driving until the game shows its end screen. The first driving step only sets up the
 * car, its street loop and the stops along it; from then on positions are compared as metres along
 * that loop. Each later step picks the nearest wanted stop ahead and turns it into the AI driver's
 * canDrive and handBrake flags. Stops are not added after that setup, so pointers into stops_ stay
 * valid.
 */
#include "app/CityAutoplay.h"

#include "app/AutoplayPress.h"
#include "app/AutoplaySummary.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/SettingsStore.h"
#include "engine/platform/ButtonClicker.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/drive/BestScore.h"
#include "game/drive/MakeGame.h"
#include "game/drive/PlayerCarInput.h"
#include "game/frontend/MakeSelect.h"
#include "game/rewards/RewardedVideoController.h"
#include "game/world/CarAIControl.h"
#include "game/world/CarImpacts.h"
#include "game/world/PickUpItem.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/Train.h"
#include "vehicles/CarController.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

namespace app {

namespace {

// The City's buttons, as a player finds them on screen.
const char* const kDrive = "/Select/SelectUI/Drive";
const char* const kReset = "/Canvas/HUD/Reset";

// Turns miles per hour into metres per second: 30 becomes about 13.4.
constexpr float kMetresPerSecondPerMph = 1 / 2.2369363f;
constexpr int kSettleFrames = 2;
constexpr float kBrakingMetresPerSecond2 = 4;  // well inside what the brakes give
constexpr float kStopReach = 3;                // metres either side of a stop that collect it
constexpr float kApproachMetres = 30;          // from here on the car creeps in
constexpr float kCreepMetresPerSecond = 7;
constexpr float kWaitSeconds = 4;      // gives up on a stop after standing this long
constexpr float kFuelWanted = 0.6f;    // takes a can only below this much fuel
constexpr float kOnTheLoopMetres = 5;  // a stop this far off the loop is not on it

float GameTime() {
    return static_cast<float>(engine::Engine::Get().time().time);
}

bool Shown(const engine::Object* o) {
    return o && o->activeInHierarchy();
}

}  // namespace

CityAutoplay::CityAutoplay(engine::Engine& engine, float frameSeconds, std::ostream& out)
    : AutoplayRun(engine, frameSeconds, out, kMaxGameSeconds) {}

bool CityAutoplay::Plays(const engine::Engine&) {
    const game::MakeGame* game = game::MakeGame::Instance.Get();
    // A Train instance, or a first carousel model without PlayerCarInput, rules the scene out; the
    // other models are not examined.
    if (!game || game::Train::Instance || game->carModels.empty() || !game->carModels[0]) {
        return false;
    }
    return game->carModels[0]->GetComponent<game::PlayerCarInput>() != nullptr;
}

void CityAutoplay::Look() {
    game::MakeGame* game = game::MakeGame::Instance.Get();
    // Checked on every step because Choose and Drive dereference these instances without a test of
    // their own.
    if (!game || !game::MakeSelect::Instance || !game::RewardedVideoController::Instance) {
        Finish(false, "this scene has no drive controller, carousel or wallet to play with");
        return;
    }
    if (phase_ == Phase::Drive && !game->isStart && Shown(game->endGame.Get())) {
        Finish(true, "");
    }
}

void CityAutoplay::Act() {
    switch (phase_) {
        case Phase::Settle:
            // Frames 0 and 1 pass without a press: at frame 1 the sum reaches 2, so Choose first
            // runs at frame 2.
            if (Frame() + 1 >= kSettleFrames) {
                phase_ = Phase::Choose;
            }
            break;
        case Phase::Choose:
            Choose();
            break;
        case Phase::Drive:
            Drive();
            break;
    }
}

void CityAutoplay::Choose() {
    game::MakeSelect& select = *game::MakeSelect::Instance;
    game::RewardedVideoController& wallet = *game::RewardedVideoController::Instance;
    if (Shown(wallet.simpleLockUI.Get()) || Shown(wallet.shopLockUI.Get())) {
        Finish(false, "the car on show is locked");
        return;
    }
    const game::MakeGame& game = *game::MakeGame::Instance;
    const int shown = select.levelIndex;
    if (shown >= 0 && shown < static_cast<int>(game.carModels.size()) && game.carModels[shown]) {
        carName_ = game.carModels[shown]->name();
    }
    // Read before the press so that anything the drive pays counts as earned.
    balanceBefore_ = wallet.currency;
    if (!PressAsPlayer(engine_, kDrive)) {
        Finish(false, "the Drive button cannot be pressed");
        return;
    }
    phase_ = Phase::Drive;
}

void CityAutoplay::TakeWheel() {
    game::MakeGame& game = *game::MakeGame::Instance;
    car_ = game.player.Get();
    controller_ = car_ ? car_->GetComponent<vehicles::CarController>() : nullptr;
    if (!controller_) {
        Finish(false, "the drive opened no car with a vehicle controller");
        return;
    }
    // The street loop the car stands on.
    float best = std::numeric_limits<float>::max();
    // Keeps the circuit with the smallest offset from the car. Those of zero length are passed
    // over, since Ahead uses the length as a divisor.
    for (vehicles::WaypointCircuit* circuit :
         engine_.FindObjectsOfType<vehicles::WaypointCircuit>()) {
        int hint = 0;
        float offset = 0;
        if (circuit->Length() > 0) {
            circuit->NearestDistance(car_->transform().position(), hint, &offset);
            if (offset < best) {
                best = offset;
                loop_ = circuit;
            }
        }
    }
    if (!loop_) {
        Finish(false, "the City has no street loop to drive");
        return;
    }
    // The AI driver takes the wheel: it knows no reverse, and the keys let go.
    controller_->canReverse = false;
    if (auto* input = car_->GetComponent<game::PlayerCarInput>()) {
        input->SetEnabled(false);
    }
    // The tracker and the AI driver share this one target object, which is how the chosen loop
    // reaches the steering.
    engine::Object& target = engine_.CreateObject("AutoplayTarget", car_);
    auto& tracker = car_->AddComponent<vehicles::WaypointProgressTracker>();
    tracker.circuit = loop_;
    tracker.target = &target;
    tracker.lookAheadDistance = 6;
    tracker.lookAheadPerSpeed = 0.6f;
    auto& driver = car_->AddComponent<game::CarAIControl>();
    driver.m_CautiousMaxDistance = 25;
    driver.m_CautiousSpeedFactor = 0.2f;
    driver.m_LateralWanderDistance = 0;
    driver.m_AccelWanderAmount = 0;
    driver.SetTarget(&target);
    driver.canDrive = true;
    driver_ = &driver;

    for (game::PickUpItemsSpawn* spawn : engine_.FindObjectsOfType<game::PickUpItemsSpawn>()) {
        engine::Object* item = spawn->itemModel.Get();
        const auto* pickUp = item ? item->GetComponent<game::PickUpItem>() : nullptr;
        if (!pickUp || !pickUp->collectWithoutCab) {
            continue;
        }
        int hint = 0;
        float offset = 0;
        const float along = loop_->NearestDistance(item->transform().position(), hint, &offset);
        if (offset < kOnTheLoopMetres) {
            stops_.push_back({spawn, item->tag() == pickUp->tagForFuel, along});
        }
    }
    hint_ = 0;
    carAlong_ = loop_->NearestDistance(car_->transform().position(), hint_);
    engine::Log::Info(fmt::format("Autoplay: takes {} round {} with {} stops", carName_,
                                  loop_->object().name(), stops_.size()));
}

// Takes the shorter way round; fmod keeps the sign of the difference. On a 1000 m loop with the
// car at 950, a stop at 20 gives -930, which wraps to 70 ahead, while a stop 600 m further on
// comes out as -400, behind the car.
float CityAutoplay::Ahead(float along) const {
    const float length = loop_->Length();
    float d = std::fmod(along - carAlong_, length);
    if (d > length / 2) {
        d -= length;
    } else if (d < -length / 2) {
        d += length;
    }
    return d;
}

void CityAutoplay::Drive() {
    if (!driver_) {
        TakeWheel();
        return;
    }
    game::MakeGame& game = *game::MakeGame::Instance;
    // Testing Shown first avoids the warning PressAsPlayer would log on every frame while the
    // button is hidden.
    if (Shown(engine_.Find(kReset)) && PressAsPlayer(engine_, kReset)) {
        ++resets_;
        engine::Log::Info("Autoplay: stuck, pressed Reset");
    }
    carAlong_ = loop_->NearestDistanceFrom(car_->transform().position(), hint_);

    // An isSpawn that turned false while the car waited is taken as the item collected. This comes
    // before the search below, which no longer considers such a stop.
    if (waitingAt_ && !waitingAt_->spawn->isSpawn) {
        fuelCans_ += waitingAt_->fuel ? 1 : 0;
        waitingAt_ = nullptr;
        waitStarted_ = -1;
    }
    // At the moment of giving up the car is within 3 m of the stop, so the skip lasts until it is
    // over 9 m away; otherwise the search would pick the same stop again.
    if (skipped_ && std::fabs(Ahead(skipped_->along)) > kStopReach * 3) {
        skipped_ = nullptr;  // well past it now
    }
    const Stop* next = nullptr;
    float nearest = std::numeric_limits<float>::max();
    // Stops up to 3 m behind still qualify, since that is within reach. Fuel stops count only
    // while the tank is below 0.6.
    for (const Stop& stop : stops_) {
        if (&stop == skipped_ || !stop.spawn->isSpawn || !Shown(stop.spawn->itemModel.Get()) ||
            (stop.fuel && game.fuel >= kFuelWanted)) {
            continue;
        }
        const float d = Ahead(stop.along);
        if (d >= -kStopReach && d < nearest) {
            nearest = d;
            next = &stop;
        }
    }
    bool drive = true;
    bool brake = false;
    if (next) {
        const float v = game.carSpeed * kMetresPerSecondPerMph;
        // Standing within reach: the first such frame starts the clock, and later ones wait for
        // the item or give up after more than 4 seconds.
        if (std::fabs(nearest) <= kStopReach && game.carSpeed == 0) {
            if (waitingAt_ != next) {
                waitingAt_ = next;
                waitStarted_ = GameTime();
            } else if (GameTime() - waitStarted_ > kWaitSeconds) {
                skipped_ = next;
                waitingAt_ = nullptr;
            }
            drive = false;
            brake = skipped_ != next;
        } else {
            // Braking distance is v squared over twice the deceleration, plus one frame of travel.
            // At 10 m/s with 0.05 s frames that is 12.5 + 0.5 = 13 m, so braking starts at 13.5 m.
            const float stopping = v * v / (2 * kBrakingMetresPerSecond2) + v * FrameSeconds();
            brake = nearest <= stopping + 0.5f;
            // Within 30 m the throttle opens only below 7 m/s, so a faster car coasts until it has
            // to brake.
            drive = !brake && (nearest > kApproachMetres || v < kCreepMetresPerSecond);
        }
    }
    driver_->canDrive = drive;
    driver_->handBrake = brake;
}

void CityAutoplay::Summarise(nlohmann::json& summary) const {
    if (!carName_.empty()) {
        summary["car"] = carName_;
    }
    if (const game::MakeGame* game = game::MakeGame::Instance.Get()) {
        summary["distance"] = static_cast<long long>(game->currentDistance);
        summary["passengers"] = game->countPickUpItems;
        summary["fuelCans"] = fuelCans_;
        summary["collisions"] = Collisions();
        summary["resets"] = resets_;
    }
}

// Needs the fields from AddDriveOutcome, which writes record every time but earned only when there
// is a wallet; hence the default for one and not the other.
void CityAutoplay::LogOutcome(const nlohmann::json& summary) const {
    engine::Log::Info(fmt::format(
        "Autoplay: the drive is over: distance {}, {} passengers, {} fuel cans, {} "
        "collisions, {} resets, {} earned, record {}",
        summary.value("distance", 0LL), summary.value("passengers", 0), fuelCans_, Collisions(),
        resets_, summary.value("earned", 0), summary["record"].get<int>()));
}

// car_ is null until TakeWheel runs, so a run that ends earlier reports 0.
int CityAutoplay::Collisions() const {
    const auto* impacts = car_ ? car_->GetComponent<game::CarImpacts>() : nullptr;
    return impacts ? impacts->collisions : 0;
}

}  // namespace app
