/*
 * Runs a whole scene through the game's App from a script of console commands and checks the JSON
 * that comes back. Run writes the script to a temporary directory, starts the App and the local ad
 * service, ticks until the script quits, then parses each output line into one answer. The test
 * reads those answers by index, so the order of the script lines and the indexes in the checks
 * belong together. AdsManager and the log are shared by the whole process, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "adsdk/LocalAdService.h"
#include "app/AdConsoleCommands.h"
#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RegisterAdsComponents.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// Stands in for the rewards economy: pays out once per subscription.
class RewardProbe : public engine::ComponentOf<RewardProbe> {
public:
    // Registered as a field in Run, so the script can read it with a get command.
    int payouts = 0;
    void Subscribe() {
        game::AdsManager::OnRewardedVideoShown += engine::Action::Of(this, &RewardProbe::Paid);
    }
    void Paid() { ++payouts; }
};

// tests/scenes/Ads.json run by the game's App and console from a script, with the local ad
// service set up as the executable sets it up; the player's choices come from `ad` commands.
class AdsSceneTest : public ::testing::Test {
protected:
    AdsSceneTest() {
        engine::Log::SetEchoToStderr(false);
        engine::Log::ClearCapture();
        game::AdsManager::ResetForTests();
    }
    ~AdsSceneTest() override {
        engine::Log::SetFile("");
        game::AdsManager::ResetForTests();
    }

    std::vector<json> Run(const std::string& script) {
        app::Options options;
        options.headless = true;
        options.scene = std::string(METRODRIVE_SOURCE_DIR) + "/tests/scenes/Ads.json";
        options.script = dir.Write("script.txt", script);
        options.dataDir = dir.path();
        options.seed = 7;
        options.frameSeconds = 0.25f;
        // Registration comes before the App starts, because the scene and the script reach
        // components by their registered names.
        game::RegisterAdsComponents(engine::Registry::Get());
        engine::Registry::Get()
            .Add<RewardProbe>("RewardProbe")
            .Field("payouts", &RewardProbe::payouts)
            .Op("Subscribe", &RewardProbe::Subscribe);
        std::ostringstream out;
        {
            // The service is declared after the App and so is destroyed before it; both are gone
            // before the output is parsed.
            app::App game(options, out);
            EXPECT_TRUE(game.Start());
            // With end=player an ad stays up until the script sends ad close or ad finish, so
            // frame counts alone don't end it.
            std::unique_ptr<adsdk::LocalAdService> ads = app::StartLocalAdService(
                game.engine(), dir.path(), "end=player,initSeconds=0.25,loadSeconds=0.25",
                options.seed);
            app::RegisterAdConsoleCommands(game.console());
            game.engine().CreateObject("Probe").AddComponent<RewardProbe>();
            while (game.Tick()) {
            }
            EXPECT_EQ(game.ExitCode(), 0) << out.str();
        }
        std::vector<json> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            answers.push_back(json::parse(line));
        }
        return answers;
    }

    const testing_support::TempDir dir{"ads-scene"};
};

// Reports the first banner unit, or false when there is none. The state must contain "units",
// since indexing a const json does not create a missing key.
bool BannerVisible(const json& state) {
    for (const json& unit : state["units"]) {
        if (unit["format"] == "banner") {
            return unit["visible"].get<bool>();
        }
    }
    return false;
}

TEST_F(AdsSceneTest, InterstitialRewardedVideoAndSwitchingAdsOffThroughTheConsole) {
    const std::vector<json> a = Run(R"(frames 4
ad state
call /Ads#AdsManager ShowInterstitial false
call /Ads#AdsManager CanShowInterstitial
ad state
ad close
frames 2
call /Probe#RewardProbe Subscribe
call /Ads#AdsManager ShowRewarded
frames 1
ad finish
frames 2
get /Probe#RewardProbe payouts
call /Ads#AdsManager IsRewardedAvailable
call /Ads#AdsManager DisableAds
frames 1
settings
ad state
log
quit
)");
    // Twenty script lines give twenty answers, so a[i] answers line i counted from 0: a[12] is the
    // payouts query and a[18] the log. Adding a script line shifts every later index.
    ASSERT_EQ(a.size(), 20u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]["ok"], true) << i << ": " << a[i].dump();
    }
    EXPECT_TRUE(a[1]["initialized"].get<bool>());
    EXPECT_TRUE(BannerVisible(a[1]));
    EXPECT_EQ(a[3]["result"], false);  // the paced request closed the gate
    EXPECT_EQ(a[4]["showing"]["format"], "interstitial");
    EXPECT_EQ(a[12]["value"], 1);
    EXPECT_EQ(a[13]["result"], true);  // the next video loaded at the close
    EXPECT_EQ(a[16]["settings"]["ApplovinNoAds"], 1);
    // Read one frame after DisableAds, because the banner is hidden after the call and not within
    // it.
    EXPECT_FALSE(BannerVisible(a[17]));

    std::vector<std::string> lines;
    for (const json& line : a[18]["lines"]) {
        lines.push_back(line["text"]);
    }
    // Checks only that each line is present, not the order or the number of times it was logged.
    for (const char* expected :
         {"AdsManager initialized!", "MAX SDK Initialized", "AdsManager ShowInterstitial!",
          "Interstitial dismissed", "AdsManager ShowRewarded!", "Rewarded ad received reward",
          "Rewarded ad dismissed", "AdsManager DisableAds!", "AdsManager Delayed DisableAds!",
          "AppLovin RemoveAds!"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

}  // namespace
