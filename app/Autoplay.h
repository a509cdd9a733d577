#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/AutoplayRun.h"

namespace engine {
class Button;
class Engine;
class Object;
}  // namespace engine
namespace game {
class PickUpItemsSpawn;
}
namespace vehicles {
class WaypointCircuit;
}

namespace app {

class CityAutoplay;

// Plays one drive of a train scene the way a player would: it picks a train in the carousel,
// releases the brake, accelerates, brakes into each station, opens the doors until the
// passengers and fuel are aboard, and drives on until the drive is over. It only presses buttons
// that are on screen (the topmost under the pointer, as a click would find them) and reads what
// the screen shows: levers, speed, doors, the shown train's lock, where the platforms and their
// passengers are. At the end it prints a summary, one JSON line: the train, stops, distance,
// passengers, fuel cans, currency earned, the balance and the stored record.
//
// Step is one frame, so the caller's loop stays in charge; the run is bounded in frames.
class Autoplay : public AutoplayRun {
public:
    Autoplay(engine::Engine& engine, float frameSeconds, std::ostream& out);
    ~Autoplay() override;

    // A road-vehicle scene is played by the City's own autoplay.
    bool Step() override;
    int ExitCode() const override;

    // Game seconds of frames before the run gives up.
    static constexpr float kMaxGameSeconds = 1800;

private:
    enum class Phase { Settle, Survey, Choose, Drive, Board };

    struct Station {
        std::string name;
        float along = 0;  // metres along the train's route to the middle of its pick-ups
        std::vector<game::PickUpItemsSpawn*> spawns;
    };

    void Look() override;
    void Act() override;
    void Summarise(nlohmann::json& summary) const override;
    void LogOutcome(const nlohmann::json& summary) const override;
    void Survey();
    void Choose();
    void Drive();
    void Board();

    void SetLevers(bool accelerate, bool brake);
    bool FindLine();
    float AlongRoute(const glm::vec3& position, int& hint) const;
    // Metres ahead to the station's stop point, in -kStopWindow .. length - kStopWindow.
    float Ahead(const Station& station) const;
    int ItemsWaiting(const Station& station) const;
    int FuelWaiting(const Station& station) const;

    std::unique_ptr<CityAutoplay> city_;  // a road-vehicle scene: the City's own autoplay
    Phase phase_ = Phase::Settle;

    // The carousel.
    std::vector<int> locked_;  // per train: -1 not seen yet, 0 open, 1 locked
    int chosen_ = -1;
    std::string trainName_;

    // The line.
    vehicles::WaypointCircuit* circuit_ = nullptr;
    engine::Object* train_ = nullptr;
    std::vector<Station> stations_;
    int trainHint_ = 0;
    float trainAlong_ = 0;
    int served_ = -1;  // the station last served, skipped until the train is well past it
    int target_ = -1;

    // Boarding.
    float boardStarted_ = 0;
    int fuelBefore_ = 0;
    int passengersBefore_ = 0;

    // The summary.
    int fuelCans_ = 0;
    int stops_ = 0;
};

}  // namespace app
