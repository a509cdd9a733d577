/*
 * Plays the train scenes by pressing their on-screen buttons, as a state machine whose Act runs
 * the current phase. It surveys the carousel for locks, starts the last open train, then
 * alternates between driving to the next station and boarding there until Look finds the end panel
 * up. A scene that CityAutoplay plays is handed over to it whole. Positions are distances along a
 * looping circuit, and served_ and target_ are indexes into stations_, which FindLine fills once
 * before driving.
 */
#include "app/Autoplay.h"

#include "app/AutoplayPress.h"
#include "app/AutoplaySummary.h"
#include "app/CityAutoplay.h"

#include <algorithm>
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
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/drive/BestScore.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/MakeSelect.h"
#include "game/rewards/RewardedVideoController.h"
#include "game/world/PassengersGenerator.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/StationGuide.h"
#include "game/world/Train.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

namespace app {

namespace {

// The buttons of the train scenes, as a player finds them on screen.
const char* const kSwitchRight = "/Select/Right";
const char* const kStart = "/Select/Start";
const char* const kAccelerate = "/HUD/Cab/Accel";
const char* const kBrake = "/HUD/Cab/Brake";
const char* const kDoors = "/HUD/Cab/Doors";

constexpr float kMetresPerSecondPerMph = 1 / 2.2369363f;
// A little less than the train's full braking, so it stops short and creeps in rather than
// overrunning the platform.
constexpr float kBrakingMetresPerSecond2 = 1.3f;
constexpr float kBrakeMargin = 1;   // metres short of the stop point
constexpr float kBoardReach = 4;    // metres either side of it from which everyone can board
constexpr float kStopWindow = 12;   // metres past it at which a station still counts as ahead
constexpr float kDwellSeconds = 1;  // doors stay open at least this long
constexpr float kBoardSeconds = 4;  // and close after this long whoever is left
constexpr int kSettleFrames = 2;    // the carousel shows its first train in the first frame

float GameTime() {
    return static_cast<float>(engine::Engine::Get().time().time);
}

bool Shown(const engine::Ref<engine::Object>& o) {
    return o && o->activeInHierarchy();
}

}  // namespace

// The choice of player is made once, here. App constructs this after the first scene has loaded,
// so there is a scene to judge by.
Autoplay::Autoplay(engine::Engine& engine, float frameSeconds, std::ostream& out)
    : AutoplayRun(engine, frameSeconds, out, kMaxGameSeconds) {
    if (CityAutoplay::Plays(engine)) {
        city_ = std::make_unique<CityAutoplay>(engine, frameSeconds, out);
    }
}

Autoplay::~Autoplay() = default;

int Autoplay::ExitCode() const {
    return city_ ? city_->ExitCode() : AutoplayRun::ExitCode();
}

bool Autoplay::Step() {
    return city_ ? city_->Step() : AutoplayRun::Step();
}

void Autoplay::Act() {
    switch (phase_) {
        case Phase::Settle:
            // With two settle frames this passes once Frame() reaches 1, and the survey starts on
            // the next call.
            if (Frame() + 1 >= kSettleFrames) {
                phase_ = Phase::Survey;
            }
            break;
        case Phase::Survey:
            Survey();
            break;
        case Phase::Choose:
            Choose();
            break;
        case Phase::Drive:
            Drive();
            break;
        case Phase::Board:
            Board();
            break;
    }
}

// The phases dereference these instances unchecked, so the run ends as failed when one is missing.
// The end panel counts only while driving or boarding, since a drive that has not begun is no
// finished one.
void Autoplay::Look() {
    game::MakeGame* game = game::MakeGame::Instance.Get();
    if (!game || !game::MakeSelect::Instance || !game::RewardedVideoController::Instance) {
        Finish(false, "this scene has no drive controller, carousel or wallet to play with");
        return;
    }
    // The end panel is up and the drive stopped: out of fuel, or out of time.
    if ((phase_ == Phase::Drive || phase_ == Phase::Board) && !game->isStart &&
        Shown(game->endGame)) {
        Finish(true, "");
    }
}

void Autoplay::Survey() {
    game::MakeSelect& select = *game::MakeSelect::Instance;
    game::RewardedVideoController& wallet = *game::RewardedVideoController::Instance;
    // One entry per carousel item: -1 not seen yet, 0 open, 1 locked.
    if (locked_.empty()) {
        locked_.assign(select.items.size(), -1);
    }
    const int shown = select.levelIndex;
    if (shown >= 0 && shown < static_cast<int>(locked_.size()) && locked_[shown] < 0) {
        // A locked train shows its lock over the Start button.
        locked_[shown] = Shown(wallet.simpleLockUI) || Shown(wallet.shopLockUI) ? 1 : 0;
    }
    // An empty carousel has no -1 either, so it passes straight to Choose, which then finds no
    // open train and fails the run.
    if (std::find(locked_.begin(), locked_.end(), -1) == locked_.end()) {
        phase_ = Phase::Choose;
        return;
    }
    PressAsPlayer(engine_, kSwitchRight);
}

void Autoplay::Choose() {
    game::MakeSelect& select = *game::MakeSelect::Instance;
    // Picked once and kept over the calls that turn the carousel. With locks 0, 0, 1 the choice is
    // index 1.
    if (chosen_ < 0) {
        // The last open train in the carousel: the carousel lists them from the plainest up.
        for (int i = static_cast<int>(locked_.size()) - 1; i >= 0; --i) {
            if (locked_[i] == 0) {
                chosen_ = i;
                break;
            }
        }
        if (chosen_ < 0) {
            Finish(false, "every train in the carousel is locked");
            return;
        }
    }
    // One press per call, then the index is read again. Only the right button is used, so reaching
    // a lower index relies on the carousel wrapping round.
    if (select.levelIndex != chosen_) {
        PressAsPlayer(engine_, kSwitchRight);
        return;
    }
    const engine::Ref<engine::Object>& preview = select.items[chosen_];
    if (const engine::Label* name = preview->GetComponentInChildren<engine::Label>()) {
        trainName_ = name->text;
    }
    // Read before Start is pressed, so the figure holds nothing that the drive itself may earn.
    balanceBefore_ = game::RewardedVideoController::Instance->currency;
    if (!PressAsPlayer(engine_, kStart)) {
        Finish(false, "the Start button cannot be pressed");
        return;
    }
    engine::Log::Info(
        fmt::format("Autoplay: takes train {} of {}: {}", chosen_ + 1, locked_.size(), trainName_));
    phase_ = Phase::Drive;
}

// Finds the train's circuit and places each station on it at the mean position of its spawn
// points. False without a circuit of positive length, which the wrapping below divides by, or
// without a single station; Drive then ends the run.
bool Autoplay::FindLine() {
    game::MakeGame& game = *game::MakeGame::Instance;
    train_ = game.carDummy.Get();
    const auto* tracker =
        train_ ? train_->GetComponent<vehicles::WaypointProgressTracker>() : nullptr;
    circuit_ = tracker ? tracker->circuit.Get() : nullptr;
    if (!circuit_ || !(circuit_->Length() > 0)) {
        return false;
    }
    for (game::PassengersGenerator* generator :
         engine_.FindObjectsOfType<game::PassengersGenerator>()) {
        Station station;
        const engine::Object* place = generator->object().parent();
        station.name = place ? place->name() : generator->object().name();
        float first = 0;
        float sum = 0;
        int count = 0;
        for (const auto& spawn : generator->spawnPoints) {
            if (!spawn || !spawn->itemModel) {
                continue;
            }
            int hint = 0;
            float along = AlongRoute(spawn->itemModel->transform().position(), hint);
            if (count == 0) {
                first = along;
            }
            // Kept next to the first, should the station straddle the route's start.
            along += std::round((first - along) / circuit_->Length()) * circuit_->Length();
            sum += along;
            ++count;
            station.spawns.push_back(spawn.Get());
        }
        // A generator with no usable spawn point has no position to average, so it makes no
        // station.
        if (count == 0) {
            continue;
        }
        // On a 1000 m circuit, points at 990 and 10 were summed as 990 and 1010, so the mean wraps
        // to 0. A plain average would put the station at 500, on the far side.
        station.along = std::fmod(sum / static_cast<float>(count), circuit_->Length());
        // fmod keeps the sign: points at 10 and 970 are summed as 10 and -30, and their mean of
        // -10 becomes 990.
        if (station.along < 0) {
            station.along += circuit_->Length();
        }
        stations_.push_back(station);
    }
    // Fuel cans wait on the platforms too, each at the station nearest to it.
    for (game::PickUpItemsSpawn* spawn : engine_.FindObjectsOfType<game::PickUpItemsSpawn>()) {
        if (!spawn->itemModel || spawn->itemModel->tag() != "Fuel") {
            continue;
        }
        int hint = 0;
        const float along = AlongRoute(spawn->itemModel->transform().position(), hint);
        Station* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Station& station : stations_) {
            // remainder gives the shorter way round: 990 and 10 on a 1000 m circuit are 20 m
            // apart, not 980.
            float gap = std::fabs(std::remainder(station.along - along, circuit_->Length()));
            if (gap < best) {
                best = gap;
                nearest = &station;
            }
        }
        // A can more than 24 m from every station is left out, as no stop would reach it.
        if (nearest && best < kStopWindow * 2) {
            nearest->spawns.push_back(spawn);
        }
    }
    trainAlong_ = AlongRoute(train_->transform().position(), trainHint_);
    return !stations_.empty();
}

float Autoplay::AlongRoute(const glm::vec3& position, int& hint) const {
    return circuit_->NearestDistance(position, hint);
}

// Signed distance to the station, from -kStopWindow up to the circuit length less kStopWindow. On
// a 1000 m circuit with the station at 100, a train at 105 gets -5, still a near miss, while one
// at 120 gets 980, a full lap to go.
float Autoplay::Ahead(const Station& station) const {
    const float length = circuit_->Length();
    float d = std::fmod(station.along - trainAlong_ + kStopWindow, length);
    if (d < 0) {
        d += length;
    }
    return d - kStopWindow;
}

// Counts whatever still waits, fuel cans as well as passengers, so Board holds the doors for both.
int Autoplay::ItemsWaiting(const Station& station) const {
    int count = 0;
    for (const game::PickUpItemsSpawn* spawn : station.spawns) {
        count += spawn->isSpawn && Shown(spawn->itemModel) ? 1 : 0;
    }
    return count;
}

int Autoplay::FuelWaiting(const Station& station) const {
    int count = 0;
    for (const game::PickUpItemsSpawn* spawn : station.spawns) {
        // Shown comes before the tag is read, so an empty model reference is never dereferenced.
        count +=
            spawn->isSpawn && Shown(spawn->itemModel) && spawn->itemModel->tag() == "Fuel" ? 1 : 0;
    }
    return count;
}

// Runs again on each call while driving: locates the train, picks the nearest station not just
// served, and sets the levers for it. The route is looked up on the first call only.
void Autoplay::Drive() {
    if (!circuit_ && !FindLine()) {
        Finish(false, "the train has no route with stations to drive to");
        return;
    }
    game::MakeGame& game = *game::MakeGame::Instance;
    trainAlong_ = circuit_->NearestDistanceFrom(train_->transform().position(), trainHint_);
    const float length = circuit_->Length();
    // Once the train is over 12 m past the served station, Ahead jumps to nearly a full lap, for
    // example 987 of 1000 m, and the station may be a target again.
    if (served_ >= 0 && Ahead(stations_[served_]) > length / 2) {
        served_ = -1;  // well past it now
    }
    target_ = -1;
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(stations_.size()); ++i) {
        const float d = Ahead(stations_[i]);
        // Without the served_ check, the station just left would stay the nearest and the train
        // would board there again.
        if (i != served_ && d < nearest) {
            nearest = d;
            target_ = i;
        }
    }
    if (target_ < 0) {
        SetLevers(true, false);  // a line of one station: round again
        return;
    }
    const Station& station = stations_[target_];
    const float d = nearest;
    const bool standing = game.carSpeed == 0;
    if (standing && std::fabs(d) <= kBoardReach) {
        SetLevers(false, true);  // held first: the doors do not open on a train pulling away
        phase_ = Phase::Board;
        // Tells Board that this stop's door time has not started.
        boardStarted_ = -1;
        Board();
        return;
    }
    // Reached between 4 and 12 m past the mark. Marking the station as served makes the next call
    // aim further on; the levers keep their state until then.
    if (d < -kBoardReach) {
        engine::Log::Info(fmt::format("Autoplay: overran {}, on to the next", station.name));
        served_ = target_;
        return;
    }
    const float v = game.carSpeed * kMetresPerSecondPerMph;
    // Braking distance v²/2a plus one frame of travel, as the levers change only once a frame. At
    // 30 mph, v is about 13.4 m/s: 69.2 m, plus 0.27 m for a 0.02 s frame and the 1 m margin, so
    // braking starts about 70.4 m out.
    const float stopping = v * v / (2 * kBrakingMetresPerSecond2) + v * FrameSeconds();
    const bool brake = d <= stopping + kBrakeMargin;
    // One lever is on and the other off. A train that stopped short has a braking distance of
    // zero, so it accelerates again and creeps in.
    SetLevers(!brake, brake);
}

// Spread over several calls: the first opens the doors and starts the clock, later ones wait, and
// the last closes them and returns to Drive.
void Autoplay::Board() {
    game::MakeGame& game = *game::MakeGame::Instance;
    game::Train& cab = *game::Train::Instance;
    const Station& station = stations_[target_];
    if (boardStarted_ < 0) {
        if (!cab.isDoorOpen) {
            // Both counts are taken before the doors open, as the baseline for what this stop
            // brings aboard.
            fuelBefore_ = FuelWaiting(station);
            passengersBefore_ = game.countPickUpItems;
            if (!PressAsPlayer(engine_, kDoors) || !cab.isDoorOpen) {
                phase_ = Phase::Drive;  // still rolling after all
                return;
            }
        }
        boardStarted_ = GameTime();
        return;
    }
    const float open = GameTime() - boardStarted_;
    const bool everyoneIn = ItemsWaiting(station) == 0;
    // An emptied platform still waits out the first second, and one with somebody left is given up
    // at four seconds.
    if (!(everyoneIn && open >= kDwellSeconds) && open < kBoardSeconds) {
        return;
    }
    // A can that appears during the stop could make the difference negative, hence the floor at
    // zero.
    const int cans = std::max(0, fuelBefore_ - FuelWaiting(station));
    fuelCans_ += cans;
    ++stops_;
    PressAsPlayer(engine_, kDoors);
    const std::string fuel =
        game.isCollectedItem ? "" : fmt::format(", fuel {:.0f}%", game.fuel * 100);
    engine::Log::Info(fmt::format("Autoplay: {}: {} aboard{}{}", station.name,
                                  game.countPickUpItems - passengersBefore_,
                                  cans > 0 ? ", fuel taken" : "", fuel));
    // Set before driving on, or Drive would find the train standing at this mark and board again.
    served_ = target_;
    phase_ = Phase::Drive;
}

// The buttons act as toggles, so each is pressed only when the cab's state differs from the wanted
// one. Calling this every frame with the same wishes presses nothing more.
void Autoplay::SetLevers(bool accelerate, bool brake) {
    game::Train& cab = *game::Train::Instance;
    if (cab.isDoorOpen) {
        return;  // the levers do not reach the train until the doors close
    }
    if (cab.isAccel != accelerate) {
        PressAsPlayer(engine_, kAccelerate);
    }
    if (cab.isBreak != brake) {
        PressAsPlayer(engine_, kBrake);
    }
}

// Keys whose source is absent are left out rather than written as zero, so a reader has to allow
// for missing ones.
void Autoplay::Summarise(nlohmann::json& summary) const {
    if (chosen_ >= 0) {
        summary["train"] = trainName_;
    }
    if (const game::MakeGame* game = game::MakeGame::Instance.Get()) {
        summary["stops"] = stops_;
        summary["distance"] = static_cast<long long>(game->currentDistance);
        summary["passengers"] = game->countPickUpItems;
        summary["fuelCans"] = fuelCans_;
    }
    if (const game::StationGuide* guide = game::StationGuide::Instance.Get()) {
        summary["stationsServed"] = guide->stationsServed;
        // Metres from the stop marks, to the centimetre.
        summary["meanStopMetres"] = std::round(guide->MeanStopDistance() * 100) / 100;
    }
}

// Absent figures fall back to zero, except record, which must already be in the summary because a
// const lookup cannot add it.
void Autoplay::LogOutcome(const nlohmann::json& summary) const {
    engine::Log::Info(fmt::format(
        "Autoplay: the drive is over after {} stops: distance {}, {} passengers, {} fuel "
        "cans, {} earned, record {}, {} stations served {:.2f} m from the marks on average",
        stops_, summary.value("distance", 0LL), summary.value("passengers", 0), fuelCans_,
        summary.value("earned", 0), summary["record"].get<int>(),
        summary.value("stationsServed", 0), summary.value("meanStopMetres", 0.0)));
}

}  // namespace app
