#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/data/SqliteSettingsStore.h"
#include "game/scenes/MetrodriveRun.h"

namespace {

using testing_support::MetrodriveRun;

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() { std::filesystem::create_directories(dir_); }
    ~AutoplayTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The summary's "name: value" lines.
    static std::map<std::string, std::string> Summary(const MetrodriveRun& run) {
        std::map<std::string, std::string> summary;
        for (const std::string& line : run.lines) {
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos) {
                summary[line.substr(0, colon)] = line.substr(colon + 2);
            }
        }
        return summary;
    }

    static int Number(const std::map<std::string, std::string>& summary, const std::string& key) {
        const auto it = summary.find(key);
        return it == summary.end() ? -1 : std::stoi(it->second);
    }

    const std::string dir_ = (std::filesystem::temp_directory_path() /
                              ("metrodrive-autoplay-" + std::to_string(getpid())))
                                 .string();
};

TEST_F(AutoplayTest, PlaysAWholeMetroDriveAndStoresWhatTheDriveAndTheWalletSay) {
    const std::string data = dir_ + "/data";
    const MetrodriveRun run = MetrodriveRun::Of(
        {"--headless", "--autoplay", "--data-dir", data, "--seed", "1", "--frame-time", "0.05"},
        dir_);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines[0], "Autoplay of Metro: the drive is over");
    const std::map<std::string, std::string> summary = Summary(run);
    // A fresh player has the first train only; it earns its passengers at x1.
    EXPECT_EQ(summary.at("train").rfind("Red Arrow", 0), 0u) << summary.at("train");
    const int passengers = Number(summary, "passengers");
    EXPECT_GT(passengers, 0);
    EXPECT_GE(Number(summary, "stops"), 4);  // once round the line at least
    EXPECT_GE(Number(summary, "fuel cans"), 1);
    EXPECT_EQ(Number(summary, "currency earned"), passengers * 20);
    EXPECT_EQ(Number(summary, "balance"), passengers * 20);
    const int distance = Number(summary, "distance");
    EXPECT_GT(distance, 1000);
    EXPECT_EQ(Number(summary, "record"), distance);

    engine::SqliteSettingsStore store(engine::SqliteSettingsStore::FileIn(data));
    EXPECT_EQ(store.GetInt("BestScore", -1), distance);
    EXPECT_EQ(store.GetInt("shopcurrency", -1), passengers * 20);
    EXPECT_EQ(run.errors.find("[warning]"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("[error]"), std::string::npos) << run.errors;
}

TEST_F(AutoplayTest, PlaysMetroUnlessToldOtherwiseAndTakesNoScript) {
    const MetrodriveRun noScript = MetrodriveRun::Of(
        {"--headless", "--autoplay", "--script", "-", "--data-dir", dir_ + "/data"}, dir_);
    EXPECT_EQ(noScript.exitCode, 2) << noScript.errors;
    const MetrodriveRun noScene = MetrodriveRun::Of(
        {"--headless", "--autoplay", "--scene", "Nowhere", "--data-dir", dir_ + "/data"}, dir_);
    EXPECT_EQ(noScene.exitCode, 1) << noScene.errors;
}

}  // namespace
