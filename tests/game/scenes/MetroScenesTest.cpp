#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/data/SqliteSettingsStore.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// The shipped subway scenes, run headless by the real executable through its console.
class MetroScenesTest : public ::testing::Test {
protected:
    MetroScenesTest() { std::filesystem::create_directories(data); }

    // The answers to the script's lines on the shipped scene, every one expected ok.
    std::vector<json> Run(const std::string& scene, const std::string& script) {
        const testing_support::GameRun run =
            testing_support::RunGame({"--headless", "--scene", scene, "--data-dir", data, "--seed",
                                      "3", "--ads", "end=player,initSeconds=0.25,loadSeconds=0.25",
                                      "--script", dir.Write("script.txt", script)},
                                     dir.path());
        EXPECT_EQ(run.exitCode, 0) << scene << ":\n" << run.errors;
        for (const json& answer : run.answers) {
            EXPECT_TRUE(answer.is_object() && answer.value("ok", json()) == true)
                << scene << ": " << answer.dump();
        }
        return run.answers;
    }

    static std::vector<std::string> WarningsAndErrors(const json& log) {
        std::vector<std::string> found;
        for (const json& line : log["lines"]) {
            if (line["level"] != "info") {
                found.push_back(line["text"]);
            }
        }
        return found;
    }

    const testing_support::TempDir dir{"metro"};
    const std::string data = dir.path() + "/data";
};

TEST_F(MetroScenesTest, EachLoadsWithoutWarningsAndDrivesSixHundredFrames) {
    for (const std::string scene : {"Metro", "Metro Rush"}) {
        const std::vector<json> a = Run(scene, R"(log
frames 300
click /Select/Start
click /HUD/Cab/Brake
click /HUD/Cab/Accel
frames 300
get /Train#WaypointProgressTracker progressDistance
active /World
active /Select
log
quit
)");
        ASSERT_EQ(a.size(), 11u) << scene;
        EXPECT_EQ(a[0]["lines"],
                  json::parse(R"([{"level": "info", "text": "Scene )" + scene + R"( loaded"}])"));
        EXPECT_GT(a[6]["value"].get<double>(), 5) << scene << ": the train should be under way";
        EXPECT_EQ(a[7]["active"], true);
        EXPECT_EQ(a[8]["active"], false);
        EXPECT_EQ(WarningsAndErrors(a[9]), std::vector<std::string>{}) << scene;
    }
}

// The headlights' pool on the track comes on with the tunnel lamp as the train goes under ground
// and goes off with it in the daylight again.
TEST_F(MetroScenesTest, TheHeadlightsShineInTheTunnelsOnly) {
    std::string script = "click /Select/Start\nclick /HUD/Cab/Brake\nclick /HUD/Cab/Accel\n";
    constexpr int kSamples = 80;  // one a second: the drive passes the first tunnel and leaves it
    for (int i = 0; i < kSamples; ++i) {
        script += "frames 60\nactive /Train/Target/Headlight\nactive /World/TunnelLight\n";
    }
    const std::vector<json> a = Run("Metro", script + "quit\n");
    ASSERT_EQ(a.size(), 4u + 3u * kSamples);
    int under = 0;
    int outAfter = 0;
    for (int i = 0; i < kSamples; ++i) {
        const json& headlight = a[4 + 3 * i];
        const json& tunnelLamp = a[5 + 3 * i];
        EXPECT_EQ(headlight["active"], tunnelLamp["active"]) << "at second " << i + 1;
        if (tunnelLamp["active"] == true) {
            ++under;
        } else if (under > 0) {
            ++outAfter;
        }
    }
    EXPECT_GT(under, 0) << "the train should reach a tunnel";
    EXPECT_GT(outAfter, 0) << "and leave it";
}

// A press that comes before the first frame (a script's first line, an early tap) reaches a cab
// whose OnStart has not run yet: the doors still open, with nothing logged.
TEST_F(MetroScenesTest, ADoorPressBeforeTheFirstFrameOpensTheDoors) {
    const std::vector<json> a = Run("Metro", R"(call /HUD#Train ToggleDoors
get /HUD#Train isDoorOpen
log
quit
)");
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[1]["value"], true);
    EXPECT_EQ(WarningsAndErrors(a[2]), std::vector<std::string>{});
}

TEST_F(MetroScenesTest, ATrainOpensByAVideoAnotherIsBoughtAndOneTooDearStaysLocked) {
    {
        engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
        store.SetInt("shopcurrency", 5000);
    }
    const std::vector<json> a = Run("Metro", R"(frames 2
text /Wallet/Balance
click /Select/Right
active /Wallet/SimpleLock
text /Wallet/Multiplier/Value
click /Wallet/SimpleLock/Unlock
active /Wallet/SimpleLockDialog
wait 1
click /Wallet/SimpleLockDialog/Yes
frames 2
ad finish
frames 2
active /Wallet/SimpleLock
active /Wallet/SimpleLockDialog
click /Select/Right
active /Wallet/ShopLock
text /Wallet/ShopLock/Price
click /Wallet/ShopLock/Buy
text /Wallet/ShopLockDialog/Price
click /Wallet/ShopLockDialog/Yes
active /Wallet/ShopLock
active /Wallet/ShopLockDialog
text /Wallet/Balance
click /Select/Right
text /Wallet/ShopLock/Price
sounds
click /Wallet/ShopLock/Buy
click /Wallet/ShopLockDialog/Yes
active /Wallet/ShopLock
active /Wallet/ShopLockDialog
sounds
click /Wallet/ShopLockDialog/No
click /Select/Left
click /Select/Start
get /Game#MakeGame itemIndex
get /Train#CarController topSpeed
settings
text /Wallet/ShopLockDialog/NotEnough
quit
)");
    ASSERT_EQ(a.size(), 39u);
    EXPECT_EQ(a[1]["text"], "5000");
    // The video-locked train: its lock covers the Start button until a video pays out.
    EXPECT_EQ(a[3]["active"], true);
    EXPECT_EQ(a[4]["text"], "1.25");
    EXPECT_EQ(a[6]["active"], true);
    EXPECT_EQ(a[12]["active"], false);
    EXPECT_EQ(a[13]["active"], false);
    // The shop-locked train at its generated price.
    EXPECT_EQ(a[15]["active"], true);
    EXPECT_EQ(a[16]["text"], "1250");
    EXPECT_EQ(a[18]["text"], "-1250");
    EXPECT_EQ(a[20]["active"], false);
    EXPECT_EQ(a[21]["active"], false);
    EXPECT_EQ(a[22]["text"], "3750");
    // The dearest one costs more than is left: refused with the deny sound, still locked.
    EXPECT_EQ(a[24]["text"], "4500");
    EXPECT_EQ(a[28]["active"], true);
    EXPECT_EQ(a[29]["active"], true);
    // The refusal is said in words too, and the button clicks as every dialog button does.
    std::vector<std::string> clips;
    for (const json& play : a[30]["plays"]) {
        clips.push_back(play["clip"]);
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"Click", "Deny", "Click"})) << a[30].dump();
    EXPECT_EQ(a[37]["text"], "Not enough coins");
    // The bought train drives, at its own top speed.
    EXPECT_EQ(a[34]["value"], 2);
    EXPECT_EQ(a[35]["value"], 38.0);
    EXPECT_EQ(a[36]["settings"],
              json::parse(R"({"shopcurrency": 3750, "lockitem_2": 1, "lockitem_3": 1,
                               "lockitem_4": 0})"));
}

}  // namespace

// A player who presses the cab's controls in any order at any moment never gets a train that
// moves with its doors open, nor one whose driver stops following the levers once the doors are
// shut. Presses and waits come from a fixed seed, so a failure names a script to run again.
TEST_F(MetroScenesTest, PressesInAnyOrderNeverLetTheTrainRunWithItsDoorsOpen) {
    const char* const controls[] = {"/HUD/Cab/Accel", "/HUD/Cab/Brake", "/HUD/Cab/Doors"};
    const char* const reads[] = {"/HUD#Train isDoorOpen",        "/Game#MakeGame carSpeed",
                                 "/HUD#Train isAccel",           "/HUD#Train isBreak",
                                 "/Train#CarAIControl canDrive", "/Train#CarAIControl handBrake"};
    constexpr int kReads = 6;
    std::mt19937 random(1);
    std::string script = "frames 2\nclick /Select/Start\nframes 30\n";
    constexpr int kPresses = 150;
    for (int i = 0; i < kPresses; ++i) {
        // Mostly quick presses, some in the same frame, now and then a long wait that lets the
        // train run.
        const unsigned kind = random() % 6;
        const int wait = kind == 0  ? 60 + static_cast<int>(random() % 240)
                         : kind < 3 ? 0
                                    : static_cast<int>(kind - 2);
        script += fmt::format("click {}\n", controls[random() % 3]);
        script += wait > 0 ? fmt::format("frames {}\n", wait) : "log\n";
        for (const char* read : reads) {
            script += fmt::format("get {}\n", read);
        }
    }
    script += "log\nquit\n";
    const std::vector<json> a = Run("Metro", script);
    constexpr size_t kStep = 2 + kReads;
    ASSERT_EQ(a.size(), 3u + kStep * kPresses + 2u);
    int openStops = 0, moving = 0;
    for (int i = 0; i < kPresses; ++i) {
        const json* v = &a[3 + kStep * i + 2];
        const bool open = v[0]["value"].get<bool>();
        const double speed = v[1]["value"].get<double>();
        moving += speed > 5 ? 1 : 0;
        if (open) {
            // Power put on against the brake may stir the train for a frame before the brake
            // holds it (the speed shows 0); it never gets under way.
            EXPECT_LT(speed, 1) << "press " << i << ": the doors are open at speed " << speed;
            ++openStops;
        } else {
            EXPECT_EQ(v[4]["value"], v[2]["value"]) << "press " << i << ": can-drive != power";
            EXPECT_EQ(v[5]["value"], v[3]["value"]) << "press " << i << ": hand brake != brake";
        }
    }
    EXPECT_GT(openStops, 5) << "the presses should open the doors now and then";
    EXPECT_GT(moving, 5) << "and let the train run now and then";
    EXPECT_EQ(WarningsAndErrors(a[a.size() - 2]), std::vector<std::string>{});
}
