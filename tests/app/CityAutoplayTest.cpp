/*
 * Plays one full drive of the City scene in a headless game process and checks the printed summary
 * against the stored settings. The record is the distance and has a key of its own, while the
 * money goes to the same shopcurrency key that a Metro drive uses.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/SqliteSettingsStore.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;

TEST(CityAutoplayTest, DrivesACityDriveToItsEndAndKeepsTheCitysOwnRecord) {
    const testing_support::TempDir dir{"city-autoplay"};
    const std::string data = dir.path() + "/data";
    const GameRun run = RunGame({"--headless", "--autoplay", "--scene", "City", "--data-dir", data,
                                 "--seed", "1", "--frame-time", "0.05"},
                                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.answers.size(), 1u);
    const nlohmann::json& s = run.answers[0];
    EXPECT_EQ(s["autoplay"], "City");
    EXPECT_EQ(s["over"], true);
    EXPECT_EQ(s["car"], "PlayerCar");
    const int distance = s["distance"];
    EXPECT_GT(distance, 3000) << "a full tank at the least";
    EXPECT_GE(s["fuelCans"].get<int>(), 1);
    const int passengers = s["passengers"];
    EXPECT_GT(passengers, 0);
    EXPECT_EQ(s["earned"], passengers * 20);
    // How often the car collides or is reset is left open; the summary just has to report both as
    // whole numbers.
    EXPECT_TRUE(s["collisions"].is_number_integer()) << s;
    EXPECT_TRUE(s["resets"].is_number_integer()) << s;
    EXPECT_EQ(s["record"], distance);

    engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
    EXPECT_EQ(store.GetInt("BestScore_City", -1), distance);
    // The data folder is new, so a BestScore key could have come from this drive alone.
    EXPECT_FALSE(store.HasKey("BestScore")) << "the Metro's record is left alone";
    EXPECT_EQ(store.GetInt("shopcurrency", -1), passengers * 20);
    EXPECT_EQ(run.errors.find("[warning]"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
}

}  // namespace
