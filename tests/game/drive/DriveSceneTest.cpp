#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// Whole drives of the scenes in tests/scenes, run by the real executable through its console.
class DriveSceneTest : public ::testing::Test {
protected:
    // The answers to the script's lines, one JSON object each.
    std::vector<json> Run(const std::string& scene, const std::string& script) {
        return testing_support::RunSceneScript(dir, scene, script);
    }

    static bool LogHasErrors(const json& logAnswer) {
        for (const json& line : logAnswer["lines"]) {
            // The drive scenes' wallets have no lock items, which the wallet reports.
            if (line["level"] == "error" && line["text"] != "Lock items array is empty!") {
                return true;
            }
        }
        return false;
    }

    const testing_support::TempDir dir{"drive"};
};

TEST_F(DriveSceneTest, CountdownDriveOpenedWithAVehiclePaysItsItemsTimesItsMultiplier) {
    const std::vector<json> r = Run("DriveCountdown", R"(frames 1
call /Game#MakeGame IncraseCountPickUpItems
call /Game#MakeGame IncraseCountPickUpItems
call /Game#MakeGame IncraseCountPickUpItems
call /Game#MakeGame Open 1
frames 1
text /HUD/Timer
text /HUD/Score
active /World/Car1
frames 7
get /Game#MakeGame timeInSeconds
active /EndPanel
frames 1
active /EndPanel
text /HUD/EndScore
text /Wallet/Balance
timescale
settings
log
quit
)");
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r[6]["text"], "00:01");
    EXPECT_EQ(r[7]["text"], "60");
    EXPECT_EQ(r[8]["active"], true);
    EXPECT_EQ(r[10]["value"], 0);
    EXPECT_EQ(r[11]["active"], false);  // the time reached 0 in this frame; over in the next
    EXPECT_EQ(r[13]["active"], true);
    EXPECT_EQ(r[14]["text"], "You Earn: 60");
    EXPECT_EQ(r[15]["text"], "75");  // vehicle 1 earns 1.25 times
    EXPECT_EQ(r[16]["timescale"], 0);
    EXPECT_EQ(r[17]["settings"], json::parse(R"({"BestScore": 60, "shopcurrency": 75})"));
    EXPECT_FALSE(LogHasErrors(r[18])) << r[18].dump();
}

TEST_F(DriveSceneTest, DistanceDriveStartedByIgnitionRunsUntilTheTankIsEmpty) {
    const std::vector<json> r = Run("DriveDistance", R"(frames 1
click /HUD/Ignition
sounds
get /Game#MakeGame delayStart
get /HUD/Lever#Sprite sprite
timescale
wait 3
timescale
call /World/Car#CarController Move 0 1 0 0
frames 400
active /EndPanel
get /Game#MakeGame currentDistance
get /Game#MakeGame fuel
text /HUD/EndScore
timescale
settings
log
quit
)");
    ASSERT_EQ(r.size(), 18u);
    ASSERT_EQ(r[2]["plays"].size(), 1u);
    EXPECT_EQ(r[2]["plays"][0]["clip"], "Engine");
    EXPECT_GT(r[3]["value"].get<double>(), 0);  // the engine clip's length
    EXPECT_EQ(r[4]["value"], "sprite:LeverOn");
    EXPECT_EQ(r[5]["timescale"], 0);  // 2D mode: game time waits for the engine to start
    EXPECT_EQ(r[7]["timescale"], 1);
    EXPECT_EQ(r[10]["active"], true);
    const double distance = r[11]["value"].get<double>();
    EXPECT_GT(distance, 5);  // 0.05 of a tank at 0.01 a unit
    EXPECT_LT(r[12]["value"].get<double>(), 0);
    EXPECT_EQ(r[13]["text"], "You Earn: 0");
    EXPECT_EQ(r[14]["timescale"], 0);
    EXPECT_EQ(r[15]["settings"],
              (json{{"BestScore", static_cast<int>(distance)}, {"shopcurrency", 0}}));
    EXPECT_FALSE(LogHasErrors(r[16])) << r[16].dump();
}

}  // namespace
