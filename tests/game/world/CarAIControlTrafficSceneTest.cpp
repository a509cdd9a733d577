#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/CoreCommands.h"
#include "engine/core/Random.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "game/world/RegisterWorldComponents.h"
#include "support/SceneFixture.h"
#include "vehicles/WaypointCircuit.h"

namespace {

using nlohmann::json;

// tests/scenes/Traffic.json through the automation console: a train on a large oval and three
// cars on a smaller one inside it, each led by its tracker and driven by its AI driver.
class CarAIControlTrafficSceneTest : public testing_support::SceneFixture {
protected:
    CarAIControlTrafficSceneTest() : console(engine(), 0.02f, out) {
        game::RegisterWorldComponents(engine::Registry::Get());
        app::AddCoreCommands(console, loader, nullptr);
    }

    std::vector<json> Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            console.Execute(line);
            while (console.Busy()) {
                console.Step();
            }
        }
        std::vector<json> answers;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            answers.push_back(json::parse(line));
        }
        return answers;
    }

    std::ostringstream out;
    engine::SceneLoader loader;
    app::Console console;
};

TEST_F(CarAIControlTrafficSceneTest, TheTrainAndThreeCarsLapTheirRoutes) {
    engine::Random::Seed(1);
    const std::vector<std::string> vehicles = {"/Train", "/Car1", "/Car2", "/Car3"};
    std::vector<std::string> script = {
        "load " + std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/Traffic.json",
        "frames 4000",  // 80 s of game time, one physics step a frame
    };
    for (const std::string& v : vehicles) {
        script.push_back("get " + v + "#WaypointProgressTracker lapCount");
    }
    script.push_back("get /Car2#CarAIControl canDrive");
    script.push_back("log");
    const std::vector<json> r = Run(script);
    ASSERT_EQ(r.size(), script.size());
    for (const json& answer : r) {
        EXPECT_EQ(answer["ok"], true) << answer.dump();
    }
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        EXPECT_GE(r[2 + i]["value"].get<int>(), 1) << vehicles[i];
    }
    EXPECT_EQ(r[6]["value"], true);
    for (const json& line : r[7]["lines"]) {
        EXPECT_EQ(line["level"], "info") << line.dump();
    }
    // Still on their routes, not merely counting progress from somewhere off them.
    for (const std::string& v : vehicles) {
        const auto& route =
            Get<vehicles::WaypointCircuit>(v == "/Train" ? "/TrainRoute" : "/CarRoute");
        int hint = 0;
        float offset = 0;
        route.NearestDistance(Find(v).transform().position(), hint, &offset);
        EXPECT_LT(offset, 5.0f) << v;
    }
}

}  // namespace
