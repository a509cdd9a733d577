#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// tests/scenes/PlatformRoute.json run by the real executable through its console: a train on
// its track with a cab, a platform with a passenger and a fuel can, and a street route with its
// AI traffic.
class PlatformRouteSceneTest : public ::testing::Test {
protected:
    // The answers to the script's lines, one JSON object each, every one ok.
    std::vector<json> Run(const std::string& script) {
        // 0.125 s frames: exact in binary, and under the physics catch-up cap.
        return testing_support::RunSceneScript(dir, "PlatformRoute", script, "0.125");
    }

    static std::vector<std::string> Clips(const json& sounds) {
        std::vector<std::string> clips;
        for (const json& play : sounds["plays"]) {
            clips.push_back(play["clip"]);
        }
        return clips;
    }

    const testing_support::TempDir dir{"platform-route"};
};

TEST_F(PlatformRouteSceneTest, TrainBoardsAtThePlatformWhileTheRouteFillsAndLaps) {
    const std::vector<json> a = Run(R"(frames 2
text /Cab/Time
get /Street#WaypointRoute itemList
call /Game#MakeGame Open 0
call /Cab#Train Acceleration
call /Cab#Train Break
get /Metro#CarAIControl canDrive
get /Metro#CarAIControl handBrake
frames 56
get /Game#MakeGame carSpeed
call /Cab#Train ToggleDoors
get /Cab#Train isDoorOpen
call /Cab#Train Acceleration
call /Cab#Train Break
frames 80
get /Game#MakeGame carSpeed
get /Game#MakeGame countPickUpItems
get /Game#MakeGame fuel
sounds
call /Cab#Train ToggleDoors
frames 2
get /Cab#Train isDoorOpen
get /Game#MakeGame countPickUpItems
get /Game#MakeGame fuel
active /Platform/Stop/Passenger
active /Platform/FuelPoint/FuelCan
sounds
call /Cab#Train ToggleDoors
get /Metro#CarAIControl canDrive
get /Metro#CarAIControl handBrake
text /Cab/Time
get /Street#WaypointRoute itemList
frames 240
active /Platform/FuelPoint/FuelCan
active /Platform/Stop/Passenger
get /Bot#WaypointProgressTracker lapCount
call /Street#WaypointRoute RemoveItem "/Bot"
frames 1
get /Bot#WaypointProgressTracker lapCount
call /Street#WaypointRoute RemoveItem "/Bot"
frames 1
get /Bot#WaypointProgressTracker lapCount
get /Street#WaypointRoute itemList
log
quit
)");
    ASSERT_EQ(a.size(), 45u);
    // The drive has not started: game time stands, yet the route made its first vehicle.
    EXPECT_EQ(a[1]["text"], "00:00:00");
    EXPECT_EQ(a[2]["value"].size(), 1u);
    // Accelerate, then release the brake: the cab hands both levers to the AI driver.
    EXPECT_EQ(a[6]["value"], true);
    EXPECT_EQ(a[7]["value"], false);
    // Under way the doors stay shut.
    EXPECT_GT(a[9]["value"].get<float>(), 5.0f);
    EXPECT_EQ(a[11]["value"], false);
    // Coast and brake: the train stands at the platform; passing the items and standing with
    // the doors closed collected nothing.
    EXPECT_EQ(a[15]["value"].get<float>(), 0.0f);
    EXPECT_EQ(a[16]["value"], 0);
    const float fuelBefore = a[17]["value"];
    EXPECT_EQ(Clips(a[18]), (std::vector<std::string>{"Click", "Click", "Click", "Click"}));
    // Doors open: the passenger boards and the fuel can is taken.
    EXPECT_EQ(a[21]["value"], true);
    EXPECT_EQ(a[22]["value"], 1);
    EXPECT_GE(a[23]["value"].get<float>(), fuelBefore + 0.19f);
    EXPECT_EQ(a[24]["active"], false);
    EXPECT_EQ(a[25]["active"], false);
    EXPECT_EQ(Clips(a[26]), (std::vector<std::string>{"Door", "Success", "Success"}));
    // Doors closed: both levers (accelerate off, brake on) reach the driver at once.
    EXPECT_EQ(a[28]["value"], false);
    EXPECT_EQ(a[29]["value"], true);
    EXPECT_EQ(a[30]["text"], "00:00:17");
    // Three vehicles by now, at 0, 5 and 10 seconds of game time.
    EXPECT_EQ(a[31]["value"], json::array({"/Bot", "/Bot", "/Bot"}));
    // Thirty seconds on the fuel can is back; the passenger's manual point stays empty.
    EXPECT_EQ(a[33]["active"], true);
    EXPECT_EQ(a[34]["active"], false);
    // Each of the three has lapped the route: the first found is checked, then taken out of the
    // route so the next one is found.
    EXPECT_GE(a[35]["value"].get<int>(), 1);
    EXPECT_GE(a[38]["value"].get<int>(), 1);
    EXPECT_GE(a[41]["value"].get<int>(), 1);
    // The first removal was replaced at once; the second waits for the pause.
    EXPECT_EQ(a[42]["value"].size(), 2u);
    for (const json& line : a[43]["lines"]) {
        EXPECT_EQ(line["level"], "info") << line;
    }
}

}  // namespace
