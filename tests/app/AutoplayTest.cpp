/*
 * Runs the game as a separate headless process that plays a drive by itself, then checks the one
 * JSON summary it prints and the settings database it leaves behind. The figures have to agree
 * with each other: passengers with money, record with store. Each test has a data folder of its
 * own, so nothing carries over from another test's player.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/SqliteSettingsStore.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;

class AutoplayTest : public ::testing::Test {
protected:
    const testing_support::TempDir dir{"autoplay"};
};

TEST_F(AutoplayTest, PlaysAWholeMetroDriveAndStoresWhatTheDriveAndTheWalletSay) {
    const std::string data = dir.path() + "/data";
    const GameRun run = RunGame(
        {"--headless", "--autoplay", "--data-dir", data, "--seed", "1", "--frame-time", "0.05"},
        dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.answers.size(), 1u);
    const json& summary = run.answers[0];
    EXPECT_EQ(summary["autoplay"], "Metro");
    EXPECT_EQ(summary["over"], true);
    // A fresh player has the first train only, which earns its passengers at x1.
    EXPECT_EQ(summary["train"].get<std::string>().rfind("Red Arrow", 0), 0u) << summary;
    const int passengers = summary["passengers"];
    EXPECT_GT(passengers, 0);
    EXPECT_GE(summary["stops"].get<int>(), 4) << "once round the line at least";
    EXPECT_GE(summary["fuelCans"].get<int>(), 1);
    // Twenty per passenger, so 30 passengers earn 600. The balance equals the earnings because the
    // player started with nothing.
    EXPECT_EQ(summary["earned"], passengers * 20);
    EXPECT_EQ(summary["balance"], passengers * 20);
    const int distance = summary["distance"];
    EXPECT_GT(distance, 1000);
    EXPECT_EQ(summary["record"], distance);
    // Every stop was at a platform, close to its mark.
    EXPECT_EQ(summary["stationsServed"], summary["stops"]);
    EXPECT_GE(summary["meanStopMetres"].get<double>(), 0);
    EXPECT_LT(summary["meanStopMetres"].get<double>(), 4);

    engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.GetInt("BestScore", -1), distance);
    EXPECT_EQ(store.GetInt("shopcurrency", -1), passengers * 20);
    // The drive must also be a quiet one: a single warning fails the test even when the figures
    // fit.
    EXPECT_EQ(run.errors.find("[warning]"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
}

// Metro Rush plays to its clock and keeps its record under its own key, apart from Metro's.
TEST_F(AutoplayTest, PlaysMetroRushAndKeepsItsRecordApart) {
    const std::string data = dir.path() + "/data";
    {
        // The scope closes this store before the game process opens the same database. The 9999 is
        // a marker that the drive must leave as it is.
        engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
        store.SetInt("BestScore", 9999);
    }
    const GameRun run = RunGame({"--headless", "--autoplay", "--scene", "Metro Rush", "--data-dir",
                                 data, "--seed", "1", "--frame-time", "0.05"},
                                dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.answers.size(), 1u);
    const json& summary = run.answers[0];
    EXPECT_EQ(summary["over"], true);
    EXPECT_GE(summary["stationsServed"].get<int>(), 3);
    const int passengers = summary["passengers"];
    // The record here is the money from the passengers, not the distance as in Metro.
    EXPECT_EQ(summary["record"], passengers * 20);
    engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
    EXPECT_EQ(store.GetInt("BestScore_MetroRush", -1), passengers * 20);
    EXPECT_EQ(store.GetInt("BestScore", -1), 9999);
}

TEST_F(AutoplayTest, TakesNoScriptAndEndsAtOnceOnASceneItCannotPlay) {
    const std::string data = dir.path() + "/data";
    // A script together with autoplay is refused with exit code 2, while a scene that cannot be
    // played gives 1 and still prints a summary, with 0 frames.
    EXPECT_EQ(RunGame({"--headless", "--autoplay", "--script", "-", "--data-dir", data}, dir.path())
                  .exitCode,
              2);
    const GameRun demo =
        RunGame({"--headless", "--autoplay", "--scene", "Demo", "--data-dir", data}, dir.path());
    EXPECT_EQ(demo.exitCode, 1);
    ASSERT_EQ(demo.answers.size(), 1u);
    EXPECT_EQ(demo.answers[0]["over"], false);
    EXPECT_EQ(demo.answers[0]["frames"], 0);
}

}  // namespace
