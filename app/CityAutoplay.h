#pragma once

#include <ostream>
#include <string>
#include <vector>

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
class CityAutoplay {
public:
    CityAutoplay(engine::Engine& engine, float frameSeconds, std::ostream& out);

    // Whether the scene is a road-vehicle drive that this plays.
    static bool Plays(const engine::Engine& engine);

    // Looks, presses, runs one frame. False once the run is over (the summary was printed).
    bool Step();
    // 0 when the drive ran to its end, 1 when it did not (the reason was logged).
    // 0 when the drive ended and its progress is saved.
    int ExitCode() const { return finishedDrive_ && saved_ ? 0 : 1; }

    static constexpr float kMaxGameSeconds = 1800;

private:
    enum class Phase { Settle, Choose, Drive, Done };

    struct Stop {
        game::PickUpItemsSpawn* spawn = nullptr;
        bool fuel = false;
        float along = 0;  // metres along the loop
    };

    void Choose();
    void TakeWheel();
    void Drive();
    void Finish(bool driveOver, const std::string& why);
    // Metres ahead along the loop, in -length/2 .. length/2.
    float Ahead(float along) const;

    engine::Engine& engine_;
    float frameSeconds_;
    std::ostream& out_;
    long long maxFrames_;
    long long frame_ = 0;
    Phase phase_ = Phase::Settle;
    bool finishedDrive_ = false;
    bool saved_ = false;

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
    int balanceBefore_ = 0;
    int fuelCans_ = 0;
    int resets_ = 0;
};

}  // namespace app
