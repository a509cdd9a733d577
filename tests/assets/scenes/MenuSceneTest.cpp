#include <gtest/gtest.h>

#include <string>

#include "adsdk/LocalAdServiceSettings.h"
#include "assets/scenes/ShippedSceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/data/SettingsStore.h"
#include "engine/ui/Label.h"
#include "game/ads/AdCard.h"
#include "game/rewards/RewardedVideoController.h"

namespace {

class MenuSceneTest : public testing_support::ShippedSceneFixture {
protected:
    std::string Text(const std::string& path) {
        engine::Object* o = engine().Find(path);
        return o && o->GetComponent<engine::Label>() ? o->GetComponent<engine::Label>()->text
                                                     : "<no label at " + path + ">";
    }
};

TEST_F(MenuSceneTest, LoadsAndRunsTenSecondsWithACleanLog) {
    ASSERT_TRUE(Load("Menu")) << testing::PrintToString(Errors());
    Run(600);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
    // The ads, the settings and the loading screen are kept for the game scenes.
    for (const char* kept : {"/Ads", "/Settings", "/Loading"}) {
        engine::Object* o = engine().Find(kept);
        ASSERT_NE(o, nullptr) << kept;
        EXPECT_EQ(o->scene(), &engine().keptScene()) << kept;
    }
    EXPECT_TRUE(engine().Find("/Ads")->GetComponent<game::AdCard>()->bannerShown);
}

// Each mode's record sits in its own row, read from that mode's own key.
TEST_F(MenuSceneTest, ShowsTheStoredBalanceAndEachModesRecord) {
    engine().settings().SetInt("shopcurrency", 1234);
    engine().settings().SetInt("BestScore", 5678);
    engine().settings().SetInt("BestScore_MetroRush", 14);
    engine().settings().SetInt("BestScore_City", 910);
    ASSERT_TRUE(Load("Menu"));
    Run(2);
    EXPECT_EQ(Text("/Canvas/Balance/Amount"), "1234");
    EXPECT_EQ(Text("/Canvas/Best/MetroRecord"), "5678");
    EXPECT_EQ(Text("/Canvas/Best/MetroRushRecord"), "14");
    EXPECT_EQ(Text("/Canvas/Best/CityRecord"), "910");
    EXPECT_EQ(Text("/Canvas/Best/MetroRushName"), "Metro Rush");
}

// The free timed reward, claimed through the reward dialog, pays a quarter of the video reward.
TEST_F(MenuSceneTest, TheFreeRewardPaysThroughTheRewardDialog) {
    ASSERT_TRUE(Load("Menu"));
    Run(2);
    Click("/Canvas/Rewards/Free");
    EXPECT_TRUE(engine().Find("/Canvas/Wallet/RewardDialog")->activeSelf());
    EXPECT_EQ(Text("/Canvas/Wallet/RewardDialog/Box/Amount"), "+500");
    Click("/Canvas/Wallet/RewardDialog/Box/Yes");
    Run(2);
    EXPECT_FALSE(engine().Find("/Canvas/Wallet/RewardDialog")->activeSelf());
    EXPECT_EQ(engine().settings().GetInt("shopcurrency", 0), 500);
    EXPECT_EQ(Text("/Canvas/Balance/Amount"), "500");
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

// The channel button pays its one-time reward into the wallet a second after the link opens.
TEST_F(MenuSceneTest, TheChannelButtonPaysOnce) {
    ASSERT_TRUE(Load("Menu"));
    Run(2);
    Click("/Canvas/Channel");
    Run(70);
    EXPECT_EQ(engine().settings().GetInt("shopcurrency", 0), 500);
    EXPECT_EQ(Text("/Canvas/Channel/Reward"), "Reward received!");
    Click("/Canvas/Channel");
    Run(70);
    EXPECT_EQ(engine().settings().GetInt("shopcurrency", 0), 500);
}

// The video reward plays on the ad card; closing the card after its countdown pays it.
TEST_F(MenuSceneTest, TheVideoRewardPaysWhenTheAdCardIsClosedAfterItsCountdown) {
    ads_->settings().end = adsdk::AdEnding::Player;
    ASSERT_TRUE(Load("Menu"));
    Run(120);  // the service starts and loads its ads
    Click("/Canvas/Rewards/Video");
    Click("/Canvas/Wallet/RewardDialog/Box/Yes");
    Run(2);
    ASSERT_TRUE(engine().Find("/Ads/Card")->activeSelf());
    EXPECT_EQ(Text("/Ads/Card/Frame/Title"), "Rewarded video");
    Run(150);  // past the two seconds
    EXPECT_EQ(Text("/Ads/Card/Close/Caption"), "Close");
    Click("/Ads/Card/Close");
    Run(2);
    EXPECT_FALSE(engine().Find("/Ads/Card")->activeSelf());
    EXPECT_FALSE(engine().Find("/Canvas/Wallet/RewardDialog")->activeSelf());
    EXPECT_EQ(engine().settings().GetInt("shopcurrency", 0), 2000);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

TEST_F(MenuSceneTest, TheCityButtonLoadsTheCityKeepingTheAdsSettingsAndLoadingScreen) {
    ASSERT_TRUE(Load("Menu"));
    Run(2);
    engine::Object* ads = engine().Find("/Ads");
    engine::Object* settings = engine().Find("/Settings");
    Click("/Canvas/Modes/City");
    bool overlayShown = false;
    int frames = 0;
    while (engine().activeScene().name() != "City" && frames < 10) {
        Run(1);
        ++frames;
        overlayShown = overlayShown || engine().Find("/Loading/Overlay")->activeSelf();
    }
    EXPECT_TRUE(overlayShown);
    ASSERT_EQ(engine().activeScene().name(), "City");
    Run(2);
    EXPECT_EQ(engine().Find("/Ads"), ads);
    EXPECT_EQ(engine().Find("/Settings"), settings);  // the City's copy removed itself
    EXPECT_FALSE(engine().Find("/Loading/Overlay")->activeSelf());
    Click("/Select/SelectUI/Drive");
    Run(60);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
}

}  // namespace
