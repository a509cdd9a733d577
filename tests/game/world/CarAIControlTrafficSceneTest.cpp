#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// tests/scenes/Traffic.json run by the real executable through its console: a train on a large
// oval and three cars on a smaller one inside it, each led by its tracker and driven by its AI
// driver.
class CarAIControlTrafficSceneTest : public ::testing::Test {
protected:
    // The answers to the script's lines, one JSON object each, every one ok.
    std::vector<json> Run(const std::string& script) {
        // 0.02 s frames: one physics step a frame.
        return testing_support::RunSceneScript(dir, "Traffic", script, "0.02");
    }

    const testing_support::TempDir dir{"traffic-scene"};
};

TEST_F(CarAIControlTrafficSceneTest, TheTrainAndThreeCarsLapTheirRoutesAndTheTrainStopsOnItsBrake) {
    const std::vector<json> a = Run(R"(frames 4000
get /Train#WaypointProgressTracker lapCount
get /Car1#WaypointProgressTracker lapCount
get /Car2#WaypointProgressTracker lapCount
get /Car3#WaypointProgressTracker lapCount
get /Car1#WaypointProgressTracker progressDistance
get /Train#WaypointProgressTracker progressDistance
set /Train#CarAIControl handBrake true
frames 1000
get /Train#Rigidbody velocity
get /Train#WaypointProgressTracker progressDistance
frames 50
get /Train#WaypointProgressTracker progressDistance
log
quit
)");
    ASSERT_EQ(a.size(), 15u);
    // 80 s: the train (a lap is about 800 m) once round, the cars (about 320 m) twice.
    EXPECT_GE(a[1]["value"].get<int>(), 1);
    for (int car = 2; car <= 4; ++car) {
        EXPECT_GE(a[car]["value"].get<int>(), 2) << "Car" << car - 1;
    }
    EXPECT_GT(a[5]["value"].get<float>(), 640.0f);
    EXPECT_GT(a[6]["value"].get<float>(), 800.0f);
    // Hand brake on: a train brakes at about 1.5 m/s2, so it stands within 20 s, and stays.
    const json& v = a[9]["value"];
    EXPECT_LT(
        std::abs(v[0].get<float>()) + std::abs(v[1].get<float>()) + std::abs(v[2].get<float>()),
        0.05f);
    EXPECT_NEAR(a[12]["value"].get<float>(), a[10]["value"].get<float>(), 0.01f);
    for (const json& line : a[13]["lines"]) {
        EXPECT_EQ(line["level"], "info") << line.dump();
    }
}

}  // namespace
