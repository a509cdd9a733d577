#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/AutoplayRun.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine
namespace game {
class CarAIControl;
class PickUpItemsSpawn;
}  // namespace game
namespace vehicles {
class CarController;
class WaypointCircuit;
}  // namespace vehicles

namespace app {

// Plays one City drive: it presses Drive for the car on show, hands the wheel to the AI driver
// on the street loop the car stands on (the autoplay works its throttle and brake, as the cab's
// levers work the train's), stops on the fares and, when the tank wants it, on the fuel cans
// along that loop, presses Reset when it comes up, and drives until the tank is empty. At the
// end it prints one JSON line: the car, distance, fares, fuel cans, collisions, resets, currency
// earned, the balance and the City's stored record.
class CityAutoplay : public AutoplayRun {
public:
    CityAutoplay(engine::Engine& engine, float frameSeconds, std::ostream& out);

    // Whether the scene is a road-vehicle drive that this plays.
    static bool Plays(const engine::Engine& engine);

    static constexpr float kMaxGameSeconds = 1800;

private:
    enum class Phase { Settle, Choose, Drive };

    struct Stop {
        game::PickUpItemsSpawn* spawn = nullptr;
        bool fuel = false;
        float along = 0;  // metres along the loop
    };

    void Look() override;
    void Act() override;
    void Summarise(nlohmann::json& summary) const override;
    void LogOutcome(const nlohmann::json& summary) const override;
    int Collisions() const;

    void Choose();
    void TakeWheel();
    void Drive();
    // Metres ahead along the loop, in -length/2 .. length/2.
    float Ahead(float along) const;

    Phase phase_ = Phase::Settle;

    engine::Object* car_ = nullptr;
    vehicles::CarController* controller_ = nullptr;
    game::CarAIControl* driver_ = nullptr;
    vehicles::WaypointCircuit* loop_ = nullptr;
    std::vector<Stop> stops_;
    int hint_ = 0;
    float carAlong_ = 0;
    const Stop* waitingAt_ = nullptr;
    float waitStarted_ = -1;
    const Stop* skipped_ = nullptr;

    std::string carName_;
    int fuelCans_ = 0;
    int resets_ = 0;
};

}  // namespace app
