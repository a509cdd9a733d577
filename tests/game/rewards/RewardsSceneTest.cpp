/*
 * Plays the reward economy through the real game executable: a script is written to a temporary
 * directory, the game runs it headless, and each command comes back as one JSON answer. The test
 * reads those answers by position, so adding or removing a command shifts the indices after it.
 * The steps depend on each other: the free reward pays for the bus, and the stored settings at the
 * end reflect the whole sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// tests/scenes/Rewards.json run by the metrodrive executable, headless, from a console script:
// the economy end to end, with the local ad service standing in for the ad network.
class RewardsSceneTest : public ::testing::Test {
protected:
    // One JSON answer per script line; the exit code in exitCode.
    std::vector<json> Run(const std::string& script) {
        // At 0.25 seconds a frame, four frames make one second. Ad start-up and loading take 0.25
        // seconds each, so the script's opening four frames leave time for a video to become
        // ready.
        const testing_support::GameRun run = testing_support::RunGame(
            {"--headless", "--scene",
             std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/Rewards.json", "--data-dir",
             dir.path() + "/data", "--script", dir.Write("script.txt", script), "--frame-time",
             "0.25", "--lang", "en", "--seed", "3", "--ads",
             "end=player,initSeconds=0.25,loadSeconds=0.25"},
            dir.path());
        exitCode = run.exitCode;
        return run.answers;
    }

    // Starts as a failure value, so a test that never calls Run() cannot pass a check for 0.
    int exitCode = -1;
    // A directory of its own gives the run an empty data folder, which the exact count of stored
    // keys relies on.
    const testing_support::TempDir dir{"rewards"};
};

std::vector<std::string> Texts(const json& log) {
    std::vector<std::string> texts;
    for (const json& line : log["lines"]) {
        texts.push_back(line["text"]);
    }
    return texts;
}

TEST_F(RewardsSceneTest, FreeRewardVideoUnlockPurchaseAndChannelRewardLeaveTheirStoredKeys) {
    // Lines starting with # produce no answer and do not count toward the indices below.
    const std::vector<json> a = Run(R"(frames 4
# a rewarded video opens the video-locked metro, the current lock item since the load
active /Wallet/SimpleLock
call /Wallet#RewardedVideoController ShowSimpleLockDialog
call /Wallet#RewardedVideoController SimpleLockDialogYes
frames 1
ad finish
frames 2
get /Cars/Metro#LockItem available
active /Wallet/SimpleLock
active /Wallet/SimpleLockDialog
# the timed free reward
call /DailyGift#TimeBasedItem ShowUserDialog
text /Wallet/RewardDialog/Amount
call /Wallet#RewardedVideoController RewardDialogYes
active /Wallet/RewardDialog
frames 1
active /DailyGift/Effect
# buying the bus with it
call /Cars/Bus#LockItem ShowLockDialog
text /Wallet/ShopLockDialog/BuyPrice
call /Wallet#RewardedVideoController ShopLockDialogYes
active /Cars/Bus/Lock
get /Wallet#RewardedVideoController videoRewardAmount
# the channel reward, a second of game time after the press
call /Channel#TelegramButton OnClick
frames 4
text /Channel/Main
text /Channel/Reward
text /Wallet/Currency
timescale
settings
log
quit
)");
    // Stops the test here on a short run, before the fixed indices reach past the end.
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(exitCode, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]["ok"], true) << i << ": " << a[i].dump();
    }
    EXPECT_EQ(a[1]["active"], true);  // locked at the load
    EXPECT_EQ(a[7]["value"], true);
    EXPECT_EQ(a[8]["active"], false);
    EXPECT_EQ(a[9]["active"], false);  // the completion closed the dialog
    EXPECT_EQ(a[11]["text"], "+500");
    EXPECT_EQ(a[13]["active"], false);
    EXPECT_EQ(a[15]["active"], false);  // waiting a period now
    EXPECT_EQ(a[17]["text"], "-400");
    EXPECT_EQ(a[19]["active"], false);
    EXPECT_EQ(a[20]["value"], 2500);  // one shop item owned
    EXPECT_EQ(a[23]["text"], "Go to channel");
    EXPECT_EQ(a[24]["text"], "Reward received!");
    EXPECT_EQ(a[25]["text"], "600");  // 500 free, -400 for the bus, +500 from the channel
    EXPECT_EQ(a[26]["timescale"], 1);

    const json& settings = a[27]["settings"];
    EXPECT_EQ(settings["shopcurrency"], 600);
    EXPECT_EQ(settings["lockitem_2"], 1);
    EXPECT_EQ(settings["lockitem_3"], 1);
    EXPECT_EQ(settings["Reward_Tg_url"], 1);
    ASSERT_TRUE(settings["timebaseditem_0"].is_string());
    // The claim time is stored as text, so the check is that it parses, as its value depends on
    // when the test runs.
    EXPECT_TRUE(engine::DateTime::ParseBinaryText(settings["timebaseditem_0"].get<std::string>()));
    // The exact size catches a stray key: one balance, two unlocked items, the channel reward and
    // the claim time.
    EXPECT_EQ(settings.size(), 5u) << settings.dump();

    const std::vector<std::string> log = Texts(a[28]);
    for (const char* expected : {"AdsManager ShowRewarded!", "Rewarded ad received reward",
                                 "GiveCustomReward value: 500"}) {
        // These messages must match a whole log line, while the link below may appear anywhere
        // within one.
        EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << expected;
    }
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("https://t.me/metrodrive") != std::string::npos;
    }));
}

}  // namespace
